// SPDX-License-Identifier: GPL-2.0-or-later
// The start screen's loop sleeps on the host's events (and, while a file chooser
// runs, wakes ten times a second to see whether it has finished), and draws the
// screen again only when something changed: idle, it takes no processor time.
#include "backends/window/window_start.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "backends/window/window_chooser.h"
#include "backends/window/window_clip.h"
#include "backends/window/window_help.h"
#include "backends/window/window_keys.h"
#include "backends/window/window_session.h"
#include "face/hotkeys.h"
#include "host/signals.h"
#include "shared/number_text.h"
#include "shared/printable.h"

namespace zephyra {

namespace {

// The longest sleep while no chooser runs, so a stop signal is seen and watch_clip_export is
// called at least this often when nothing else happens.
constexpr int IDLE_WAIT_MS = 500;
// Used instead while the screen is in Mode::choosing, so a chooser that has finished is seen at
// most this late.
constexpr int CHOOSER_WAIT_MS = 100;

// A row that is no choice: with Action::none, start_menu_move and start_menu_select pass over it,
// start_menu_rows never highlights it, and Enter on it does nothing.
StartMenu::Entry row_of(MenuRow::Kind kind, std::string text) {
    return StartMenu::Entry{MenuRow{kind, std::move(text), false}, StartMenu::Action::none, ""};
}

// A row the person can select; the path is read only for Action::play.
StartMenu::Entry choice(std::string text, StartMenu::Action action, std::string path = "") {
    return StartMenu::Entry{MenuRow{MenuRow::Kind::choice, std::move(text), false}, action,
                            std::move(path)};
}

// A replay played lately as its row reads: its name first, for the person
// looks for that, then its folder.
std::string recent_text(const std::string& path) {
    // With HOME at /home/u, "/home/u/r/a.rpl" reads as shown_name("a.rpl"), two spaces, then "~/"
    // and shown_name("r").
    const std::filesystem::path file(path);
    return shown_name(file.filename().string()) + "  " + shown_path(file.parent_path().string());
}

// What the person is doing on the start screen.
enum class Mode : std::uint8_t { menu, typing, choosing, help };

// The state of one showing of the start screen, kept for the loop's length. The mode picks both
// the rows drawn and how keys are taken; purpose tells whether the file asked for is to be played
// or recorded into. Dirty starts true, so the loop's first pass draws.
struct Screen {
    StartMenu menu;
    Mode mode = Mode::menu;
    ChooserPurpose purpose = ChooserPurpose::open;
    std::string typed;
    bool dirty = true;  // to be drawn again
};

// These rows are drawn and are also what on_mouse tests the pointer against, so in menu mode each
// row's index is its entry's index in menu.entries. In help mode the list of keys replaces the
// menu.
std::vector<MenuRow> rows_of(const Screen& screen) {
    if (screen.mode == Mode::help) {
        return help_rows();
    }
    std::vector<MenuRow> rows = start_menu_rows(screen.menu);
    // Typing adds a heading and a prompt row showing the text typed so far, with "_" at its end.
    if (screen.mode == Mode::typing) {
        rows.push_back(MenuRow{MenuRow::Kind::heading,
                               screen.purpose == ChooserPurpose::open
                                   ? "Type the replay's path, then Enter (Esc: back)"
                                   : "Type the new replay's name, then Enter (Esc: back)",
                               false});
        rows.push_back(MenuRow{MenuRow::Kind::choice, "> " + screen.typed + "_", true});
        // Clears the menu's highlight, so only the prompt row, whose text starts with "> ", stays
        // selected.
        for (MenuRow& row : rows) {
            row.selected = row.selected && row.text.starts_with("> ");
        }
    } else if (screen.mode == Mode::choosing) {
        // The menu stays in sight under this heading, but on_key takes no key other than Esc while
        // choosing.
        rows.push_back(MenuRow{MenuRow::Kind::heading,
                               "Choose the file in the file chooser (Esc: back)", false});
    }
    return rows;
}

// Asks for a file through the desktop's chooser, or has it typed.
void ask_for_file(Screen& screen, ChooserPurpose purpose) {
    // Set before anything else, because poll_chooser and on_key_typing both read it to decide
    // between play and draw.
    screen.purpose = purpose;
    // When the chooser cannot start (chooser_start gives false), the person types the path
    // instead.
    if (chooser_start(purpose, display_parent_handle())) {
        screen.mode = Mode::choosing;
        return;
    }
    screen.mode = Mode::typing;
    screen.typed.clear();
    // Turns on the SDL_TEXTINPUT events that on_event appends to the typed text.
    SDL_StartTextInput();
}

// Stops both the chooser and text input, whichever of them is running.
void back_to_menu(Screen& screen) {
    chooser_cancel();
    SDL_StopTextInput();
    screen.mode = Mode::menu;
}

// Open becomes play and save becomes draw. Replace is true only when a chooser gave the path,
// because a chooser has already asked.
StartChoice chosen_file(ChooserPurpose purpose, std::string path, bool replace) {
    StartChoice made;
    made.kind = purpose == ChooserPurpose::open ? StartChoice::Kind::play : StartChoice::Kind::draw;
    made.path = std::move(path);
    made.replace = replace;
    return made;
}

// Open and draw only switch the screen to asking for a file and give nothing yet; only a play
// entry ends the screen at once.
std::optional<StartChoice> take_selected(Screen& screen) {
    const StartMenu::Entry& entry = screen.menu.entries[screen.menu.selected];
    switch (entry.action) {
        case StartMenu::Action::open: ask_for_file(screen, ChooserPurpose::open); break;
        case StartMenu::Action::draw: ask_for_file(screen, ChooserPurpose::save); break;
        case StartMenu::Action::play: {
            StartChoice made = chosen_file(ChooserPurpose::open, entry.path, false);
            // Nonzero only for a "go on from pass" row, so the run starts there.
            made.start_at = entry.start_at;
            return made;
        }
        case StartMenu::Action::none: break;
    }
    return std::nullopt;
}

// Backspace takes off the last byte. Enter does nothing while the text is empty; otherwise a
// leading "~" is expanded and the path is taken with replace false, since nobody has been asked
// about replacing a file.
std::optional<StartChoice> on_key_typing(Screen& screen, SDL_Keycode key) {
    if (key == SDLK_ESCAPE) {
        back_to_menu(screen);
    } else if (key == SDLK_BACKSPACE && !screen.typed.empty()) {
        screen.typed.pop_back();
    } else if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && !screen.typed.empty()) {
        // Leaves the screen in menu mode with text input off before the choice goes back up.
        SDL_StopTextInput();
        screen.mode = Mode::menu;
        return chosen_file(screen.purpose, typed_path(screen.typed), false);
    }
    return std::nullopt;
}

// The checks run in a set order. Any new press leaves the help list; auto-repeats are ignored, so
// a key still held after opening the list does not close it at once. The fullscreen key works in
// every other mode. The help and open keys work only in menu mode.
std::optional<StartChoice> on_key(Screen& screen, const SDL_KeyboardEvent& event) {
    const SDL_Keycode key = event.keysym.sym;
    const PlayerAction action = window_hotkey_for(WindowKey{key, event.keysym.mod});
    if (screen.mode == Mode::help) {
        if (event.repeat == 0) {
            screen.mode = Mode::menu;
        }
        return std::nullopt;
    }
    if (action == PlayerAction::fullscreen) {
        display_toggle_fullscreen();
        return std::nullopt;
    }
    if (action == PlayerAction::help && screen.mode == Mode::menu) {
        screen.mode = Mode::help;
        return std::nullopt;
    }
    if (action == PlayerAction::open_replay && screen.mode == Mode::menu) {
        ask_for_file(screen, ChooserPurpose::open);
        return std::nullopt;
    }
    // Typing and choosing use up every key here, so only menu mode reaches the moves below. Help
    // cannot arrive here; it is listed only so the switch covers every mode.
    switch (screen.mode) {
        case Mode::typing: return on_key_typing(screen, key);
        case Mode::choosing:
            if (key == SDLK_ESCAPE) {
                back_to_menu(screen);
            }
            return std::nullopt;
        case Mode::help:
        case Mode::menu: break;
    }
    switch (key) {
        case SDLK_UP: start_menu_move(screen.menu, -1); break;
        case SDLK_DOWN:
        case SDLK_TAB: start_menu_move(screen.menu, 1); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return take_selected(screen);
        // A default StartChoice has kind quit.
        case SDLK_ESCAPE: return StartChoice{};
        default: break;
    }
    return std::nullopt;
}

std::optional<StartChoice> on_mouse(Screen& screen, const SDL_Event& event) {
    // In the help list, releasing any button goes back to the menu, and motion is ignored.
    if (screen.mode == Mode::help && event.type == SDL_MOUSEBUTTONUP) {
        screen.mode = Mode::menu;
        return std::nullopt;
    }
    if (screen.mode != Mode::menu) {
        return std::nullopt;
    }
    // SDL keeps the pointer's y in a different member for motion events and for button events.
    const std::int32_t y = event.type == SDL_MOUSEMOTION ? event.motion.y : event.button.y;
    // The rows are rebuilt so the hit test uses the same layout that was drawn; in menu mode the
    // row index found is also the entry index.
    const std::vector<MenuRow> rows = rows_of(screen);
    const std::optional<std::size_t> row = display_menu_row_at(y, rows);
    // Motion over a choice selects it, so the highlight follows the pointer. Over a heading, text,
    // or nothing, the selection stays where it was.
    if (!row || !start_menu_select(screen.menu, *row)) {
        return std::nullopt;
    }
    // Only releasing the left button takes the choice; other buttons only select it.
    if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) {
        return take_selected(screen);
    }
    return std::nullopt;
}

// A value ends the start screen with that choice; nullopt keeps the loop going.
std::optional<StartChoice> on_event(Screen& screen, const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: return StartChoice{};
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                return StartChoice{};
            }
            break;
        case SDL_DROPFILE: {
            // The path is copied first, because the event's string is SDL's to free. A drop plays
            // in any mode, and window_start_screen cancels any running chooser afterwards.
            const std::string path = event.drop.file;
            SDL_free(event.drop.file);
            return chosen_file(ChooserPurpose::open, path, false);
        }
        case SDL_KEYDOWN: return on_key(screen, event.key);
        case SDL_TEXTINPUT:
            if (screen.mode == Mode::typing) {
                // SDL hands the text over as UTF-8; outside typing mode it is dropped.
                screen.typed += event.text.text;
            }
            break;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP: return on_mouse(screen, event);
        default: break;
    }
    return std::nullopt;
}

std::optional<StartChoice> poll_chooser(Screen& screen) {
    std::string path;
    // While the chooser runs, dirty is left alone, so the screen is not redrawn every
    // CHOOSER_WAIT_MS.
    switch (chooser_poll(path)) {
        case ChooserState::running: return std::nullopt;
        case ChooserState::cancelled: screen.mode = Mode::menu; break;
        case ChooserState::chosen:
            screen.mode = Mode::menu;
            // A chooser asks before a file is replaced.
            return chosen_file(screen.purpose, path, true);
    }
    screen.dirty = true;
    return std::nullopt;
}

// Each pass checks the stop signal, redraws if something changed, waits for events and handles all
// of them, polls the chooser, then watches the clip export. It returns only with a choice.
std::optional<StartChoice> run_screen(Screen& screen) {
    for (;;) {
        // A stop signal interrupts no wait of the host library's: it is seen here,
        // within IDLE_WAIT_MS, and quits as closing the window does.
        if (stop_signal_status() != 0) {
            return StartChoice{};
        }
        if (screen.dirty) {
            display_draw_menu(rows_of(screen));
            screen.dirty = false;
        }
        // The length of the wait and whether the chooser is polled are both decided by the mode at
        // the start of the pass.
        const bool choosing = screen.mode == Mode::choosing;
        SDL_Event event;
        // A zero means timeout or error, and then no event is handled in this pass.
        if (SDL_WaitEventTimeout(&event, choosing ? CHOOSER_WAIT_MS : IDLE_WAIT_MS) != 0) {
            // Handles the event the wait returned, then drains the queue, so a burst of motion
            // events costs one redraw.
            do {
                // Anything that comes may change the screen; drawing it again is
                // cheap next to the person's pace.
                screen.dirty = true;
                if (auto made = on_event(screen, event)) {
                    return made;
                }
            } while (SDL_PollEvent(&event) != 0);
        }
        if (choosing) {
            if (auto made = poll_chooser(screen)) {
                return made;
            }
        }
        // A clip exported from the replay before may end meanwhile.
        watch_clip_export();
    }
}

}  // namespace

// HOME must be set and non-empty. The prefix includes the slash, so with HOME at /home/u,
// "/home/u2/x" is not shortened, nor is "/home/u" itself. For example, "/home/u/r/a" becomes "~/"
// followed by shown_name("r/a").
std::string shown_path(const std::string& path) {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        const std::string folder = std::string(home) + "/";
        if (path.starts_with(folder)) {
            return "~/" + shown_name(path.substr(folder.size()));
        }
    }
    return shown_name(path);
}

// Only "~" and "~/..." are expanded; "~other/x" stays as typed. With HOME at /home/u, "~/r/a"
// gives "/home/u/r/a" and "~" gives "/home/u".
std::string typed_path(const std::string& typed) {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0' || !(typed == "~" || typed.starts_with("~/"))) {
        return typed;
    }
    return std::string(home) + typed.substr(1);
}

// The order is: title, text and a blank row, the two actions, the examples, the recent replays, a
// blank row, the hint, and the note. A heading appears only over a list that is not empty.
StartMenu start_menu(const StartScreen& screen) {
    StartMenu menu;
    auto& entries = menu.entries;
    entries.push_back(row_of(MenuRow::Kind::title, "Zephyra"));
    entries.push_back(row_of(MenuRow::Kind::text, "Plays replays of line-art drawing."));
    entries.push_back(row_of(MenuRow::Kind::text, ""));
    entries.push_back(choice("Open a replay...", StartMenu::Action::open));
    entries.push_back(choice("Draw a new replay...", StartMenu::Action::draw));
    if (!screen.examples.empty()) {
        entries.push_back(row_of(MenuRow::Kind::heading, "Examples"));
        for (const std::string& path : screen.examples) {
            entries.push_back(choice(shown_name(std::filesystem::path(path).filename().string()),
                                     StartMenu::Action::play, path));
        }
    }
    if (!screen.recent.empty()) {
        entries.push_back(row_of(MenuRow::Kind::heading, "Played lately"));
        for (const StartScreen::Recent& recent : screen.recent) {
            entries.push_back(
                choice(recent_text(recent.path), StartMenu::Action::play, recent.path));
            // A replay left before its end gets a second row for the same path, starting at the
            // pass where it was left.
            if (recent.left_at != 0) {
                entries.push_back(choice("  go on from pass " + with_thousands(recent.left_at),
                                         StartMenu::Action::play, recent.path));
                entries.back().start_at = recent.left_at;
            }
        }
    }
    entries.push_back(row_of(MenuRow::Kind::text, ""));
    entries.push_back(
        row_of(MenuRow::Kind::text,
               "Drop a replay file here. Enter takes, Esc quits, " +
                   std::string(first_hotkey_for(PlayerAction::help, FaceKind::window)) +
                   " lists the player's keys."));
    if (!screen.note.empty()) {
        entries.push_back(row_of(MenuRow::Kind::note, screen.note));
    }
    // The selection starts at 0, which is the title and has no action, so one step down lands on
    // the first choice, "Open a replay...".
    start_menu_move(menu, 1);
    return menu;
}

std::vector<MenuRow> start_menu_rows(const StartMenu& menu) {
    std::vector<MenuRow> rows;
    rows.reserve(menu.entries.size());
    for (std::size_t i = 0; i < menu.entries.size(); ++i) {
        rows.push_back(menu.entries[i].row);
        // The highlight shows only when the selected entry has an action; the rows keep the
        // entries' order.
        rows.back().selected =
            i == menu.selected && menu.entries[i].action != StartMenu::Action::none;
    }
    return rows;
}

// Only the sign of step counts. A step back is added as count − 1 modulo count, so the unsigned
// value never goes below zero. With 10 entries: from 3 back gives (3+10+9)%10 = 2, and from 9
// forward gives (9+10+1)%10 = 0. After count tries with no choice found, the selection stays put;
// an empty menu makes no tries.
void start_menu_move(StartMenu& menu, int step) {
    const std::size_t count = menu.entries.size();
    std::size_t at = menu.selected;
    for (std::size_t tries = 0; tries < count; ++tries) {
        at = (at + count + static_cast<std::size_t>(step > 0 ? 1 : count - 1)) % count;
        if (menu.entries[at].action != StartMenu::Action::none) {
            menu.selected = at;
            return;
        }
    }
}

bool start_menu_select(StartMenu& menu, std::size_t row) {
    if (row >= menu.entries.size() || menu.entries[row].action == StartMenu::Action::none) {
        return false;
    }
    menu.selected = row;
    return true;
}

// With no window there is nothing to show, and the result is quit.
StartChoice window_start_screen(const StartScreen& start) {
    if (!window_open_between_runs()) {
        return StartChoice{};
    }
    Screen screen;
    screen.menu = start_menu(start);
    // Text input may still be on from before, and the menu mode does not want it.
    SDL_StopTextInput();
    SDL_Event stale;
    // Drains the events queued before the screen appeared. A close or quit among them still quits,
    // and the strings of dropped files are freed without playing them.
    while (SDL_PollEvent(&stale) != 0) {
        // What came before the screen (the end of the last run) is not for it.
        if (stale.type == SDL_QUIT ||
            (stale.type == SDL_WINDOWEVENT && stale.window.event == SDL_WINDOWEVENT_CLOSE)) {
            return StartChoice{};
        }
        if (stale.type == SDL_DROPFILE) {
            SDL_free(stale.drop.file);
        }
    }
    if (start.open_at_once) {
        ask_for_file(screen, ChooserPurpose::open);
    }
    // Whatever way the loop ends, the chooser and text input are stopped before the choice goes
    // back.
    const std::optional<StartChoice> made = run_screen(screen);
    chooser_cancel();
    SDL_StopTextInput();
    return made.value_or(StartChoice{});
}

}  // namespace zephyra
