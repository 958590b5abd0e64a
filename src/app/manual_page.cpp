// SPDX-License-Identifier: GPL-2.0-or-later
// The page follows man-pages(7): NAME, SYNOPSIS, DESCRIPTION, then OPTIONS,
// HOTKEYS and EXIT STATUS, each a list of tagged paragraphs (.TP) written row by
// row from its table, then ENVIRONMENT, FILES, EXAMPLES, AUTHORS, COPYRIGHT and
// SEE ALSO. Every piece of text
// goes through roff_text, so that a hyphen in an option stays a minus sign that
// can be copied into a shell, and no row can turn into a roff request.
#include "app/manual_page.h"

#include <array>
#include <cctype>

#include "app/exit_statuses.h"
#include "app/licence.h"
#include "app/options.h"
#include "face/hotkeys.h"

namespace zephyra {

namespace {

// The version comes from the build (the project version in CMakeLists.txt).
constexpr std::string_view VERSION = ZEPHYRA_VERSION;

constexpr std::string_view EXAMPLES_MARK = "EXAMPLES/";

// Where the examples are installed, for --help (the page is told where by the
// build tool's command line, so that it can be written for any prefix).
constexpr std::string_view INSTALLED_EXAMPLES_DIR = ZEPHYRA_EXAMPLES_DIR;

constexpr std::array EXAMPLES = {
    ManualExample{"Play the kaleidoscope, the liveliest example, in a window with sound:",
                  "EXAMPLES/kaleidoscope.rep"},
    ManualExample{"Play the demo, which uses every tool:", "EXAMPLES/demo.rep"},
    ManualExample{"Render the demo's first 5000 events headless and save the picture as PNG:",
                  "--headless --seed 1 --max-events 5000 --png demo.png EXAMPLES/demo.rep"},
    ManualExample{"Write the state of the first 100 tracking passes, one line each:",
                  "--headless --passes 100 --trace demo.trace EXAMPLES/demo.rep"},
    ManualExample{"Play a replay as fast as the machine allows, without sound:",
                  "--speed max --mute EXAMPLES/freehand.rep"},
    ManualExample{"Share seven seconds of the demo as a looping GIF, its last picture held two "
                  "seconds more:",
                  "--seed 1 --from 58s --to 1:05 --hold 2 --export moment.gif EXAMPLES/demo.rep"},
    ManualExample{"Render the demo as a video with sound:",
                  "--seed 1 --export demo.mp4 EXAMPLES/demo.rep"},
    ManualExample{"Share the demo's fourth chapter, its first circle, as a GIF:",
                  "--seed 1 --from ch4 --to ch4 --export circle.gif EXAMPLES/demo.rep"},
    ManualExample{"Make a square WebP of the part of the picture a clip draws on, and its video, "
                  "from one run:",
                  "--seed 1 --from 58s --to 1:05 --crop auto --export-size 480x480 --export "
                  "square.webp --export square.mp4 EXAMPLES/demo.rep"},
};

bool is_word_character(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Backslashes escaped; the dashes of a word that starts with one (--input,
// (--trace), -1) written as minus signs, other dashes left hyphens (auto-draw,
// Ctrl-C); a line that would start with a control character ('.' or '\'')
// guarded with the zero-width \&.
std::string roff_text(std::string_view text) {
    std::string roff = text.starts_with('.') || text.starts_with('\'') ? "\\&" : "";
    bool option_word = false;
    char previous = ' ';
    for (const char c : text) {
        if (c == ' ') {
            option_word = false;
        } else if (c == '-' && previous != '-' && !is_word_character(previous)) {
            option_word = true;
        }
        if (c == '\\') {
            roff += "\\e";
        } else if (c == '-' && option_word) {
            roff += "\\-";
        } else {
            roff += c;
        }
        previous = c;
    }
    return roff;
}

std::string bold(std::string_view text) { return "\\fB" + roff_text(text) + "\\fR"; }

std::string italic(std::string_view text) { return "\\fI" + roff_text(text) + "\\fR"; }

// One tagged paragraph: the tag on its own line, the text indented below it.
std::string tagged(std::string_view tag_roff, std::string_view text) {
    return ".TP\n" + std::string(tag_roff) + "\n" + roff_text(text) + "\n";
}

// "Pause or Alt+Pause": each combination in bold, the "or" between them plain.
std::string hotkey_tag(std::string_view keys) {
    constexpr std::string_view OR = " or ";
    std::string tag;
    for (std::size_t at = keys.find(OR); at != std::string_view::npos; at = keys.find(OR)) {
        tag += bold(keys.substr(0, at)) + std::string(OR);
        keys = keys.substr(at + OR.size());
    }
    return tag + bold(keys);
}

std::string expand_examples_dir(std::string_view arguments, std::string_view examples_dir) {
    std::string expanded;
    for (std::size_t at = arguments.find(EXAMPLES_MARK); at != std::string_view::npos;
         at = arguments.find(EXAMPLES_MARK)) {
        expanded += std::string(arguments.substr(0, at)) + std::string(examples_dir) + "/";
        arguments = arguments.substr(at + EXAMPLES_MARK.size());
    }
    return expanded + std::string(arguments);
}

std::string heading(const ManualSettings& settings) {
    return ".TH ZEPHYRA 1 \"" + std::string(settings.date) + "\" \"zephyra " +
           std::string(VERSION) +
           "\" \"User Commands\"\n"
           ".SH NAME\n"
           "zephyra \\- play replay files of line-art drawing, exact to the pixel and the tone\n"
           ".SH SYNOPSIS\n"
           ".B zephyra\n"
           "[\\fIoptions\\fR] [\\fIREPLAY\\fR]\n"
           ".br\n"
           ".B zephyra \\-\\-record\n"
           "\\fIFILE\\fR [\\fIoptions\\fR] [\\fIREPLAY\\fR]\n"
           ".br\n"
           ".B zephyra \\-\\-decode\n"
           "[\\-\\-json] \\fIREPLAY\\fR\n"
           ".br\n"
           ".B zephyra \\-\\-gallery\n"
           "\\fIDIR\\fR [\\fIoptions\\fR] \\fIREPLAY\\fR...\n";
}

std::string description() {
    return ".SH DESCRIPTION\n"
           ".B Zephyra\n"
           "plays a replay file: a recorded stream of keys and mouse actions. They drive a\n"
           "cursor that leaves freehand strokes or drags lines, rectangles, boxes and circles,\n"
           "drawn with exclusive-or into a 640 x 200 two-colour picture that scrolls after\n"
           "every event, while a square-wave tone follows the cursor. The picture and the\n"
           "tone come out the same, to the pixel, on every run, at a pace of 12 tracking\n"
           "passes a second unless told otherwise.\n"
           ".PP\n"
           "In a desktop window Zephyra plays with sound. A key pressed while the replay\n"
           "runs asks \\(lqStop re-play?\\(rq; \\fBy\\fR and then Enter stop it. When the\n"
           "replay is over, live keyboard and mouse input go on driving the current tool\n"
           "until tracking ends.\n"
           "Click in the window to capture the mouse. A timeline in a strip below the\n"
           "picture shows how far the run is (click it to seek), and when the run ends the\n"
           "window keeps the last picture:\n"
           ".B Alt+Home\n"
           "plays it again, Esc or closing the window quits. Dragged, the timeline scrubs;\n"
           "a long seek shows its progress and Esc stops it. A replay file dropped on the\n"
           "window plays next.\n"
           ".PP\n"
           "A replay falls into chapters, found as it plays: one for each tool it draws\n"
           "with (consecutive shapes of one tool together, a tool picked and left within\n"
           "five passes folded into the next), one where auto-draw begins and one where\n"
           "live input takes over at its end.\n"
           ".B Alt+PageUp\n"
           "and\n"
           ".B Alt+PageDown\n"
           "go to the previous and the next chapter.\n"
           ".PP\n"
           "Started with a display but without a replay it can play (from the desktop's\n"
           "menu), the window opens on a start screen: open a replay through the desktop's\n"
           "file chooser (its portal's, zenity or kdialog) or a typed path, draw a new one,\n"
           "or play one of the examples or of the replays played lately.\n"
           "With\n"
           ".B \\-\\-headless\n"
           "it plays without a window or sound, and can leave the final picture as PNG,\n"
           "the frame buffer as it stands in memory, or one trace line per tracking pass.\n"
           ".PP\n"
           "With\n"
           ".B \\-\\-record\n"
           "it records a drawing session as a replay: live input drives the program from the\n"
           "first pass (or after the replay, if one is named) until\n"
           ".B %\n"
           "is typed, and every event it takes is written to the file, which plays back the\n"
           "same picture and tone.\n"
           ".B \\-\\-decode\n"
           "lists a replay, one event a line, with warnings about what does not play as it\n"
           "may seem to, and then its chapters.\n"
           ".B \\-\\-gallery\n"
           "writes a static web site of every replay named into DIR: an index of looping\n"
           "previews and a page each with the player, chapters and downloads, rendered by\n"
           "the program itself in parallel and again only where a replay changed.\n"
           ".PP\n"
           "With\n"
           ".B \\-\\-export\n"
           "it renders a run, or a clip of it, headless to an animated GIF or WebP, an MP4 or\n"
           "WebM video with the tone, a WAV of the tone, a PNG of the final picture or a\n"
           "sequence of PNG pictures, one a pass; given again, one run makes every file.\n"
           "Video and WAV need the media module\n"
           ".IR zephyra-media.so ,\n"
           "installed with the program.\n";
}

std::string options_section() {
    std::string roff =
        ".SH OPTIONS\n"
        "Options may stand anywhere; the first argument that is not an option names the\n"
        "replay file and later ones are ignored;\n"
        ".B \\-\\-\n"
        "ends the options. A value follows its option as the next argument or after\n"
        ".BR = .\n";
    for (const Option& option : option_table()) {
        std::string tag = option.short_name.empty() ? "" : bold(option.short_name) + ", ";
        tag += bold(option.name);
        if (!option.value.empty()) {
            tag += " " + italic(option.value);
        }
        roff += tagged(tag, option.text);
    }
    return roff;
}

std::string hotkeys_section() {
    std::string roff =
        ".SH HOTKEYS\n"
        "In the window these keys act on the window itself; the program never sees them.\n";
    for (const HotkeyRow& hotkey : hotkey_table()) {
        roff += tagged(hotkey_tag(hotkey.keys), hotkey.effect);
    }
    roff +=
        ".SS \"In the web page\"\n"
        "The browser keeps some of these keys for itself; the page takes these instead.\n";
    for (const HotkeyRow& hotkey : hotkey_table()) {
        if (!hotkey.page_keys.empty()) {
            roff += tagged(hotkey_tag(hotkey.page_keys), hotkey.effect);
        }
    }
    return roff;
}

std::string exit_status_section() {
    std::string roff = ".SH \"EXIT STATUS\"\n";
    for (const ExitStatusRow& exit : exit_status_table()) {
        roff += tagged(bold(std::to_string(exit.status)), exit.when);
    }
    return roff;
}

std::string environment_section() {
    return ".SH ENVIRONMENT\n" +
           tagged(bold("DISPLAY") + ", " + bold("WAYLAND_DISPLAY"),
                  "the desktop to open the window on (X11, or Wayland); without either, only "
                  "--headless plays");
}

std::string files_section(const ManualSettings& settings) {
    const std::string guide = std::string(settings.doc_dir) + "/docs/";
    return ".SH FILES\n" +
           tagged(italic("REPLAY"),
                  "a replay file (*.rep): text of one- and two-byte codes, each one event, as "
                  "typed or clicked; " +
                      guide + "replay-files.md.gz lists the codes") +
           tagged(italic("$XDG_PICTURES_DIR/REPLAY-pass-N.png"),
                  "screenshots taken with Ctrl+F5, in the Pictures folder that "
                  "~/.config/user-dirs.dirs names (else in the current directory), never "
                  "replacing a file; each 3200 x 2400 pixels, every pixel of the picture a 5 x 12 "
                  "block") +
           tagged(italic("REPLAY-passes-FIRST-LAST.gif") + ", " + italic(".mp4"),
                  "clips marked on the window's timeline and exported with Alt+G or Alt+M, "
                  "beside the replay (else in the Videos folder that XDG_VIDEOS_DIR names), "
                  "never replacing a file; each the file that zephyra --from FIRST --to LAST "
                  "--export writes") +
           tagged(italic(std::string(settings.examples_dir) + "/"),
                  "example replays; demo.rep shows every tool") +
           tagged(italic("$XDG_STATE_HOME/zephyra/recent"),
                  "the replays played lately, one path a line (after the pass it was left at and a "
                  "tab), for the start screen (without "
                  "XDG_STATE_HOME: ~/.local/state/zephyra/recent)") +
           tagged(italic(guide),
                  "the user's guide: the window, the command line, chapters, export, the page, "
                  "the gallery, recording, the replay codes, input scripts (--input), the trace "
                  "(--trace) and what Zephyra does with bad input; README.md.gz is its index");
}

std::string examples_section(const ManualSettings& settings) {
    std::string roff = ".SH EXAMPLES\n";
    for (const ManualExample& example : EXAMPLES) {
        const std::string command = example_command(example, settings.examples_dir);
        roff += ".PP\n" + roff_text(example.what) + "\n.PP\n.RS\n.EX\n" + roff_text(command) +
                "\n.EE\n.RE\n";
    }
    return roff;
}

std::string authors_section() { return ".SH AUTHORS\nWritten by the Zephyra developers.\n"; }

std::string copyright_section() {
    std::string roff = ".SH COPYRIGHT\n.nf\n";
    for (const std::string_view line : LICENCE_NOTICE) {
        roff += roff_text(line) + "\n";
    }
    return roff + ".fi\n";
}

std::string see_also_section(const ManualSettings& settings) {
    return ".SH \"SEE ALSO\"\nThe user's guide, " +
           italic(std::string(settings.doc_dir) + "/docs/README.md.gz") +
           ", for the window, the replay codes, input scripts, the trace, recording, export, the "
           "gallery and bad input.\n";
}

}  // namespace

std::span<const ManualExample> manual_examples() { return EXAMPLES; }

const ManualExample& help_example() { return EXAMPLES.front(); }

std::string example_command(const ManualExample& example, std::string_view examples_dir) {
    return "zephyra " + expand_examples_dir(example.arguments, examples_dir);
}

std::string help_example_text() {
    const ManualExample& example = help_example();
    std::string what(example.what);
    what[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(what[0])));
    return "Example: " + what + "\n  " + example_command(example, INSTALLED_EXAMPLES_DIR) + "\n";
}

std::string manual_page(const ManualSettings& settings) {
    return heading(settings) + description() + options_section() + hotkeys_section() +
           exit_status_section() + environment_section() + files_section(settings) +
           examples_section(settings) + authors_section() + copyright_section() +
           see_also_section(settings);
}

}  // namespace zephyra
