// SPDX-License-Identifier: GPL-2.0-or-later
// Zephyra in a real X server (Xvfb): a replay plays in a window, a key press
// brings up "Stop re-play?", a screenshot taken meanwhile shows the expected
// picture, and answering y ends the replay and the program.
//
// The replay (e2e/blank_moves.rep) selects colour 1 with F2 and then only moves
// the cursor with no tool, so nothing is drawn and the picture at the prompt is
// known exactly: the prompt in blue on black, whichever pass the key arrives at,
// or in white on black when the key is there before the replay's first event
// (the window is up, and the key pressed, before the first pass has run).
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/console_font.h"
#include "shared/frame_layout.h"
#include "test_support.h"

namespace zephyra {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view PROMPT = "Stop re-play?";
constexpr int PROMPT_COLUMN = 1;
constexpr int PROMPT_ROW = 22;
constexpr int SHOT_W = 3200;
constexpr int SHOT_H = 2400;

// A process of the test's, ended (asking first, so that an X server removes its
// lock and socket) when the test is over.
struct Child {
    pid_t pid = -1;
    ~Child() {
        if (pid <= 0) {
            return;
        }
        kill(pid, SIGTERM);
        for (int tries = 0; tries < 100; ++tries) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
};

std::string run_tool(const std::string& display, const std::string& command) {
    const std::string line = "DISPLAY=" + display + " " + command + " 2>/dev/null";
    std::FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr) {
        return "";
    }
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        out += buffer;
    }
    pclose(pipe);
    return out;
}

// The tests wait for what the programs do (a server that answers, a window, a
// title, a word in the program's log, its end), never for a time: a machine
// under load makes them slower, not wrong. Only a program that hangs meets this
// bound, far beyond what any step takes under the heaviest load.
constexpr auto HANG_GUARD = std::chrono::minutes(2);

// Whether process `pid` still runs (one that ended is a zombie until waited for).
bool running(pid_t pid) {
    const std::string stat = test::read_file("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t state = stat.rfind(") ");
    return state != std::string::npos && state + 2 < stat.size() && stat[state + 2] != 'Z';
}

// Checks `done` until it holds; false when process `pid` ended before that, or
// it hung.
template <typename Done>
bool wait_until(pid_t pid, Done done) {
    const auto end = std::chrono::steady_clock::now() + HANG_GUARD;
    while (!done()) {
        if (!running(pid) || std::chrono::steady_clock::now() > end) {
            return done();
        }
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// Whether the X server holding display `number` is the process `pid`: the
// server writes its process id into the display's lock file before it listens.
bool display_belongs_to(int number, pid_t pid) {
    std::ifstream lock("/tmp/.X" + std::to_string(number) + "-lock");
    long holder = -1;
    return static_cast<bool>(lock >> holder) && holder == pid;
}

// Starts Xvfb on a display of its own and waits until it answers; returns the
// display's name (":<number>"), or an empty one. The number is picked from the
// process id rather than by the server (-displayfd), because servers choosing at
// the same moment can take each other's socket. A number in use makes Xvfb stop,
// and the next is tried; until it stops, the display answers for the other
// test's server, so an answer counts only when the lock file names ours.
std::string start_xvfb(Child& server) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int number = 200 + (getpid() * 7 + attempt * 13) % 700;
        const std::string display = ":" + std::to_string(number);
        server.pid = fork();
        if (server.pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        const bool answers = wait_until(
            server.pid, [&] { return !run_tool(display, "xdotool getdisplaygeometry").empty(); });
        if (answers && display_belongs_to(number, server.pid)) {
            return display;
        }
        kill(server.pid, SIGKILL);
        waitpid(server.pid, nullptr, 0);
        server.pid = -1;
    }
    return "";
}

// Variables the program starts with besides DISPLAY; an empty value unsets one.
using Environment = std::vector<std::pair<std::string, std::string>>;

// The program's standard input is `input` when one is given. It is given the X
// display alone: a Wayland session the tests run in is none of its business.
void start_zephyra(Child& program, const std::string& display, const std::string& directory,
                   std::vector<std::string> arguments, int input = -1,
                   const Environment& environment = {}) {
    program.pid = fork();
    if (program.pid == 0) {
        if (chdir(directory.c_str()) != 0 || (input >= 0 && dup2(input, STDIN_FILENO) < 0)) {
            _exit(127);
        }
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("WAYLAND_DISPLAY");
#if defined(__SANITIZE_ADDRESS__)
        // Under LeakSanitizer: no GL driver (Mesa's allocations outlive its
        // unloading, where no suppression can name them), and the session bus
        // library's lifetime allocations are not ours.
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        const std::string suppressions =
            std::string("suppressions=") + ZEPHYRA_SOURCE_DIR + "/tests/e2e/lsan.supp";
        setenv("LSAN_OPTIONS", suppressions.c_str(), 1);
#endif
        for (const auto& [name, value] : environment) {
            if (value.empty()) {
                unsetenv(name.c_str());
            } else {
                setenv(name.c_str(), value.c_str(), 1);
            }
        }
        const std::string log = directory + "/zephyra.log";
        if (std::freopen(log.c_str(), "w", stderr) == nullptr ||
            std::freopen("/dev/null", "w", stdout) == nullptr) {
            _exit(127);
        }
        test::exec_zephyra(std::move(arguments));
    }
}

// Waits for the program to end; returns its exit status, minus the signal that
// killed it, or -1000 when it hung.
int wait_for_exit(Child& program) {
    if (!wait_until(program.pid, [&] { return !running(program.pid); })) {
        return -1000;
    }
    const int status = test::exit_status_of(program.pid);
    program.pid = -1;
    return status;
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

Picture read_png(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return picture;
    }
    image.format = PNG_FORMAT_RGB;
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0) {
        picture.rgb.clear();
        return picture;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    return picture;
}

bool prompt_pixel(int x, int y) {
    const int column = x / 8 - PROMPT_COLUMN;
    if (y / 8 != PROMPT_ROW || column < 0 || column >= static_cast<int>(PROMPT.size())) {
        return false;
    }
    const auto& glyph =
        glyph_for(static_cast<std::uint8_t>(PROMPT[static_cast<std::size_t>(column)]));
    return ((glyph[static_cast<std::size_t>(y % 8)] << (x % 8)) & 0x80) != 0;
}

// Screen pixels whose 5 x 12 block is not wholly the expected colour: the
// prompt's in `foreground`, the rest black.
int wrong_pixels(const Picture& shot, std::array<std::uint8_t, 3> foreground) {
    int wrong = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 640; ++x) {
            const bool lit = prompt_pixel(x, y);
            bool right = true;
            for (int dy = 0; dy < 12 && right; ++dy) {
                for (int dx = 0; dx < 5 && right; ++dx) {
                    const auto at =
                        static_cast<std::size_t>(((12 * y + dy) * SHOT_W + 5 * x + dx) * 3);
                    for (std::size_t channel = 0; channel < 3; ++channel) {
                        right = right && shot.rgb[at + channel] == (lit ? foreground[channel] : 0);
                    }
                }
            }
            wrong += right ? 0 : 1;
        }
    }
    return wrong;
}

// The prompt in blue, or in white when it came before the replay chose blue.
int wrong_pixels(const Picture& shot) {
    return std::min(wrong_pixels(shot, {0x00, 0x00, 0xAA}), wrong_pixels(shot, {0xFF, 0xFF, 0xFF}));
}

// The screenshots the program said it saved, in the order of its log.
std::vector<std::string> saved_screenshots(const std::string& log) {
    constexpr std::string_view SAID = "zephyra: screenshot saved as ";
    const std::string text = test::read_file(log);
    std::vector<std::string> names;
    for (const std::string_view line : test::split(text, "\n")) {
        if (line.starts_with(SAID)) {
            names.emplace_back(line.substr(SAID.size()));
        }
    }
    return names;
}

// Presses Ctrl+F5 and waits for the program's word that the screenshot is saved,
// which it gives once the file is whole in its place; the picture, or none when
// the program ended first.
Picture screenshot(const Child& program, const std::string& display,
                   const std::filesystem::path& directory) {
    const std::string log = (directory / "zephyra.log").string();
    const std::size_t before = saved_screenshots(log).size();
    run_tool(display, "xdotool key ctrl+F5");
    std::vector<std::string> saved;
    wait_until(program.pid, [&] {
        saved = saved_screenshots(log);
        return saved.size() > before;
    });
    return saved.size() > before ? read_png((directory / saved[before]).string()) : Picture{};
}

// Starts the program and waits for its window, for as long as the program runs;
// returns the window's id, or nothing. A busy machine (several test runs at
// once) now and then keeps the first start from reaching the X server; the
// program then says so and ends, and is started again.
std::string open_window(Child& program, const std::string& display, const std::string& directory,
                        const std::vector<std::string>& arguments,
                        const Environment& environment = {}) {
    std::string window;
    for (int start = 0; start < 3 && window.empty(); ++start) {
        start_zephyra(program, display, directory, arguments, -1, environment);
        wait_until(program.pid, [&] {
            window = run_tool(display, "xdotool search --onlyvisible --name '^Zephyra'");
            return !window.empty();
        });
        if (!window.empty() || running(program.pid)) {
            break;
        }
        waitpid(program.pid, nullptr, 0);
        program.pid = -1;
    }
    return window.substr(0, window.find('\n'));
}

// Waits for the window's title to hold `part`, while the program runs; returns
// the last title.
std::string wait_for_title(const Child& program, const std::string& display,
                           const std::string& window, const std::string& part) {
    std::string title;
    wait_until(program.pid, [&] {
        title = run_tool(display, "xdotool getwindowname " + window);
        return title.find(part) != std::string::npos;
    });
    return title;
}

bool title_shows(const Child& program, const std::string& display, const std::string& window,
                 const std::string& part) {
    return wait_for_title(program, display, window, part).find(part) != std::string::npos;
}

TEST(WindowEndToEnd, ReplayPlaysPromptStopsItScreenshotShowsThePicture) {
    Child server;
    const std::string display = start_xvfb(server);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start (scripts/setup.sh installs it)";
    const std::string directory =
        std::filesystem::path(test::write_temp_file("e2e-marker", "")).parent_path().string();
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        if (entry.path().filename().string().starts_with("zephyra-")) {
            std::filesystem::remove(entry.path());
        }
    }
    Child program;
    std::string window =
        open_window(program, display, directory,
                    {std::string(ZEPHYRA_SOURCE_DIR) + "/tests/e2e/blank_moves.rep"});
    ASSERT_FALSE(window.empty()) << "no window appeared; "
                                 << test::read_file(directory + "/zephyra.log");
    EXPECT_NE(run_tool(display, "xdotool getwindowname " + window).find("passes/s"),
              std::string::npos);
    run_tool(display, "xdotool windowfocus --sync " + window + " key space");

    // The key reaches the program at its next pass, and the prompt shows: each
    // screenshot comes after it, in the order the keys were pressed.
    int wrong = -1;
    const bool prompted = wait_until(program.pid, [&] {
        const Picture shot = screenshot(program, display, directory);
        wrong = shot.width == SHOT_W && shot.height == SHOT_H ? wrong_pixels(shot) : -1;
        return wrong == 0;
    });
    EXPECT_TRUE(prompted) << "screen pixels differing from the prompt in blue on black: " << wrong
                          << "; window " << window << ", focus "
                          << run_tool(display, "xdotool getwindowfocus")
                          << test::read_file(directory + "/zephyra.log");

    // The replay stops; the window keeps the last picture until Esc.
    run_tool(display, "xdotool key y Return");
    EXPECT_TRUE(title_shows(program, display, window, "ended"))
        << "the window shows the end of the run";
    run_tool(display, "xdotool key Escape");
    EXPECT_EQ(wait_for_exit(program), 0) << test::read_file(directory + "/zephyra.log");
}

// Screen pixels whose 5 x 12 block in the screenshot is not lit (any colour) or
// dark exactly as the frame buffer image says.
int differences_from(const Picture& shot, const std::string& dump) {
    if (dump.size() != 16384 || shot.width != SHOT_W || shot.height != SHOT_H) {
        return -1;
    }
    int wrong = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 640; ++x) {
            const auto byte =
                static_cast<std::uint8_t>(dump[static_cast<std::size_t>(row_offset(y) + x / 8)]);
            const bool lit = ((byte << (x % 8)) & 0x80) != 0;
            const auto at = static_cast<std::size_t>((12 * y * SHOT_W + 5 * x) * 3);
            const bool shown = shot.rgb[at] != 0 || shot.rgb[at + 1] != 0 || shot.rgb[at + 2] != 0;
            wrong += lit == shown ? 0 : 1;
        }
    }
    return wrong;
}

// Waits until the title says the run stands at `pass` (it names the pass the run
// is at); then the screen pixels of a screenshot that differ from `expected`,
// or -1 when the run never got there.
int differences_at_pass(const Child& program, const std::string& display, const std::string& window,
                        const std::filesystem::path& directory, int pass,
                        const std::string& expected) {
    if (!title_shows(program, display, window, "pass " + std::to_string(pass) + ",")) {
        return -1;
    }
    return differences_from(screenshot(program, display, directory), expected);
}

// The frame buffer of a straight headless run after `passes` passes.
std::string straight_run(const std::string& replay, int passes) {
    const std::string dump = test::temp_dir() + "/straight-" + std::to_string(passes) + ".dump";
    test::run_zephyra({"--headless", "--seed", "1", "--passes", std::to_string(passes),
                       "--dump-frame", dump, replay});
    return test::read_file(dump);
}

// The player: the window opens paused at a pass, steps, seeks back by keys and
// by a click on the timeline; each time its picture is that of a straight run at
// that pass. Played on, the run ends, the window keeps the picture, Esc quits.
TEST(WindowEndToEnd, PlayerSeeksByKeysAndTimeline) {
    Child server;
    const std::string display = start_xvfb(server);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start (scripts/setup.sh installs it)";
    const std::string directory = test::fresh_folder("player-e2e");
    const std::string replay = std::string(ZEPHYRA_SOURCE_DIR) + "/examples/freehand.rep";
    Child program;
    const std::string window =
        open_window(program, display, directory,
                    {"--seed", "1", "--start-at", "200", "--speed", "300", "--window",
                     "1280x" + std::to_string(960 + 32), replay});
    ASSERT_FALSE(window.empty()) << test::read_file(directory + "/zephyra.log");
    ASSERT_TRUE(title_shows(program, display, window, "paused")) << "--start-at opens paused";
    run_tool(display, "xdotool windowfocus --sync " + window);

    struct Step {
        const char* name;
        std::string action;  // an xdotool command
        int pass;            // where the run then stands
    };
    const std::vector<Step> steps = {
        {"start at 200", "", 200},
        {"two steps on", "key alt+period alt+period", 202},
        {"a step back", "key alt+comma", 201},
        {"ten seconds back at 12 passes a second",
         "key ctrl+F11 ctrl+F11 ctrl+F11 ctrl+F11 ctrl+F11 ctrl+F11 ctrl+F11 alt+Left", 81},
        // The bar runs from 12 points in from each side; its middle is half of the
        // replay's 290 passes.
        {"the middle of the timeline", "mousemove --window " + window + " 640 966 click 1", 145},
    };
    for (const Step& step : steps) {
        if (!step.action.empty()) {
            run_tool(display, "xdotool " + step.action);
        }
        const std::string expected = straight_run(replay, step.pass);
        EXPECT_EQ(differences_at_pass(program, display, window, directory, step.pass, expected), 0)
            << step.name << " (pass " << step.pass << ")";
    }
    EXPECT_TRUE(title_shows(program, display, window, "paused")) << "seeks keep the player paused";

    run_tool(display, "xdotool key ctrl+F12 ctrl+F12 ctrl+F12 ctrl+F12 ctrl+F12 ctrl+F12 Pause");
    EXPECT_TRUE(title_shows(program, display, window, "ended")) << "the last picture stays";
    run_tool(display, "xdotool key Escape");
    EXPECT_EQ(wait_for_exit(program), 0) << test::read_file(directory + "/zephyra.log");
}

}  // namespace
}  // namespace zephyra

namespace zephyra {
namespace {

// A drawing session in the window: keys typed into it are recorded, the title
// shows the room left, and the recording is written whether the session ends
// with '%' or with SIGTERM. Without the mouse driver, a pointer that the X
// server moves over the window adds nothing.
TEST(WindowEndToEnd, RecordsWhatIsTypedIntoTheWindow) {
    Child server;
    const std::string display = start_xvfb(server);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start (scripts/setup.sh installs it)";
    struct Case {
        const char* name;
        bool terminate;
        int status;
    };
    const std::vector<Case> cases = {{"typed %", false, 0}, {"SIGTERM", true, 143}};
    for (const Case& c : cases) {
        const std::filesystem::path directory =
            test::fresh_folder("record-window-" + std::to_string(c.status));
        Child program;
        const std::string window = open_window(program, display, directory.string(),
                                               {"--no-mouse", "--record", "sketch.rep"});
        ASSERT_FALSE(window.empty())
            << c.name << ": no window appeared; " << test::read_file(directory / "zephyra.log");
        EXPECT_NE(
            wait_for_title(program, display, window, "31,998 bytes left").find("31,998 bytes left"),
            std::string::npos)
            << c.name;
        run_tool(display, "xdotool windowfocus --sync " + window + " key F Right Right Down");
        const std::string title = wait_for_title(program, display, window, "31,991 bytes left");
        EXPECT_NE(title.find("recording (% ends it): 31,991 bytes left"), std::string::npos)
            << c.name << ": " << title;
        if (c.terminate) {
            kill(program.pid, SIGTERM);
        } else {
            run_tool(display, "xdotool key percent");
        }
        EXPECT_EQ(wait_for_exit(program), c.status)
            << c.name << ": " << test::read_file(directory / "zephyra.log");
        EXPECT_EQ(test::read_file(directory / "sketch.rep"), "F^M^M^P%") << c.name;
    }
}

// A stop signal at any moment of the window's start, from the program's first
// moment on, gives the program's own status (the window's library turns none
// into a quit, which would end it with 0); a drawing session that recorded
// nothing leaves the replay it was to replace as it was.
TEST(WindowEndToEnd, AStopSignalAtTheStartGivesItsStatusAndKeepsTheRecording) {
    Child server;
    const std::string display = start_xvfb(server);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start (scripts/setup.sh installs it)";
    const std::string demo = std::string(ZEPHYRA_SOURCE_DIR) + "/examples/demo.rep";
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int signal_number;
        int status;
        std::chrono::milliseconds after;  // after the handler is in place
    };
    const std::vector<std::string> drawing = {"--record", "old.rep", "--force"};
    const std::vector<Case> cases = {
        {"a drawing session, SIGTERM at once", drawing, SIGTERM, 143, 0ms},
        {"a drawing session, SIGTERM after 50 ms", drawing, SIGTERM, 143, 50ms},
        {"a drawing session, SIGTERM after 100 ms", drawing, SIGTERM, 143, 100ms},
        {"a drawing session, SIGTERM after 150 ms", drawing, SIGTERM, 143, 150ms},
        {"a drawing session, SIGINT after 200 ms", drawing, SIGINT, 130, 200ms},
        {"a drawing session, SIGTERM after 300 ms", drawing, SIGTERM, 143, 300ms},
        {"a replay, SIGTERM after 100 ms", {demo}, SIGTERM, 143, 100ms},
        {"the start screen, SIGINT after 100 ms", {}, SIGINT, 130, 100ms},
    };
    for (const Case& c : cases) {
        const std::filesystem::path directory = test::fresh_folder("early-signal");
        test::file_in(directory.string(), "old.rep", "F^M%");
        Child program;
        start_zephyra(program, display, directory.string(), c.arguments);
        ASSERT_TRUE(test::wait_for_stop_signals_caught(program.pid)) << c.name;
        std::this_thread::sleep_for(c.after);
        kill(program.pid, c.signal_number);
        EXPECT_EQ(wait_for_exit(program), c.status)
            << c.name << ": " << test::read_file(directory / "zephyra.log");
        EXPECT_EQ(test::read_file(directory / "old.rep"), "F^M%") << c.name;
        EXPECT_EQ(test::names_in(directory.string()),
                  (std::vector<std::string>{"old.rep", "zephyra.log"}))
            << c.name << ": no temporary file left";
    }
}

// The X server going away ends the run as a quit would, with status 1 and a
// message: the outputs asked for are written whole, the recording too, and no
// temporary file is left. The window may be in the middle of its run, keeping
// its last picture, or only just open.
TEST(WindowEndToEnd, ALostDisplayEndsTheRunWithItsOutputs) {
    const std::string replay = std::string(ZEPHYRA_SOURCE_DIR) + "/examples/demo.rep";
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string typed;     // keys given to the window first
        std::string wait_for;  // in the title, before the display goes
        std::vector<std::string> outputs;
        bool at_once = false;  // the display goes as soon as the window shows
    };
    const std::vector<Case> cases = {
        {"a drawing session",
         {"--no-mouse", "--record", "s.rep", "--trace", "s.trace"},
         "F Right Right Down",
         "31,991 bytes left",
         {"s.rep", "s.trace"}},
        {"a playback",
         {"--seed", "1", "--trace", "p.trace", "--png", "p.png", replay},
         "",
         "passes/s",
         {"p.png", "p.trace"}},
        {"a playback that keeps its last picture",
         {"--seed", "1", "--passes", "3", "--trace", "e.trace", "--dump-frame", "e.dump", replay},
         "",
         "ended",
         {"e.dump", "e.trace"}},
        // The graphics library's last requests then meet a server that is going.
        {"a window that has only just opened",
         {"--seed", "1", "--png", "o.png", "--dump-frame", "o.dump", replay},
         "",
         "passes/s",
         {"o.dump", "o.png"},
         true},
    };
    for (const Case& c : cases) {
        Child server;
        const std::string display = start_xvfb(server);
        ASSERT_FALSE(display.empty()) << "Xvfb did not start (scripts/setup.sh installs it)";
        const std::filesystem::path directory =
            test::fresh_folder(std::string("lost-display/") + c.name);
        Child program;
        const std::string window = open_window(program, display, directory.string(), c.arguments);
        ASSERT_FALSE(window.empty())
            << c.name << ": " << test::read_file(directory / "zephyra.log");
        if (!c.typed.empty()) {
            run_tool(display, "xdotool windowfocus --sync " + window + " key " + c.typed);
        }
        EXPECT_NE(wait_for_title(program, display, window, c.wait_for).find(c.wait_for),
                  std::string::npos)
            << c.name;
        if (!c.at_once) {
            std::this_thread::sleep_for(1s);  // passes go by
        }
        kill(server.pid, SIGKILL);
        waitpid(server.pid, nullptr, 0);
        server.pid = -1;
        const std::string log = (directory / "zephyra.log").string();
        EXPECT_EQ(wait_for_exit(program), 1) << c.name << ": " << test::read_file(log);
        EXPECT_NE(test::read_file(log).find("zephyra: the connection to the display broke"),
                  std::string::npos)
            << c.name << ": " << test::read_file(log);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        std::vector<std::string> expected = c.outputs;
        expected.push_back("zephyra.log");
        EXPECT_EQ(names, expected) << c.name << ": no temporary file left";
        for (const std::string& output : c.outputs) {
            const std::string bytes = test::read_file((directory / output).string());
            const std::string extension = std::filesystem::path(output).extension().string();
            if (extension == ".rep") {
                EXPECT_EQ(bytes, "F^M^M^P%") << c.name;
            } else if (extension == ".trace") {
                EXPECT_TRUE(test::trace_whole(bytes))
                    << c.name << ": " << bytes << test::read_file(log);
            } else if (extension == ".png") {
                EXPECT_FALSE(read_png((directory / output).string()).rgb.empty()) << c.name;
            } else {
                EXPECT_EQ(bytes.size(), 16384u) << c.name;
            }
        }
    }
}

// A replay that can be read only once (a pipe) plays in the window as its file
// plays headless: the window reckons the replay's length from the same bytes it
// then plays. A pipe cannot be played again: it does not join the replays
// played lately.
TEST(WindowEndToEnd, AReplayFromAPipePlaysAsFromItsFile) {
    Child server;
    const std::string display = start_xvfb(server);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start (scripts/setup.sh installs it)";
    const std::string replay = std::string(ZEPHYRA_SOURCE_DIR) + "/examples/demo.rep";
    const std::string bytes = test::read_file(replay);
    const std::filesystem::path directory = test::fresh_folder("piped-replay");
    const std::vector<std::string> run = {"--seed", "1", "--passes", "300"};
    const std::string expected_trace = (directory / "headless.trace").string();
    std::vector<std::string> headless = {"--headless", "--trace", expected_trace, replay};
    headless.insert(headless.begin(), run.begin(), run.end());
    ASSERT_EQ(test::run_zephyra(headless).exit_status, 0);
    const std::string expected = test::read_file(expected_trace);
    const std::string fifo = (directory / "replay.fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string replay;
    };
    const std::vector<Case> cases = {{"standard input from a pipe", "/dev/stdin"},
                                     {"a named pipe", fifo}};
    for (const Case& c : cases) {
        std::array<int, 2> pipe_ends{};
        ASSERT_EQ(pipe(pipe_ends.data()), 0);
        ASSERT_EQ(write(pipe_ends[1], bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
        close(pipe_ends[1]);
        std::thread writer([&] {
            if (c.replay == fifo) {
                std::ofstream(fifo, std::ios::binary) << bytes;
            }
        });
        const std::string trace = (directory / "window.trace").string();
        std::vector<std::string> arguments = {"--speed", "max", "--exit-at-end", "--mute",
                                              "--trace", trace, c.replay};
        arguments.insert(arguments.begin(), run.begin(), run.end());
        Child program;
        start_zephyra(program, display, directory.string(), arguments, pipe_ends[0]);
        close(pipe_ends[0]);
        EXPECT_EQ(wait_for_exit(program), 0)
            << c.name << ": " << test::read_file(directory / "zephyra.log");
        // A writer still waiting for its reader (a program that never opened the
        // pipe) is let go.
        const int release = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        writer.join();
        close(release);
        EXPECT_TRUE(test::read_file(trace) == expected) << c.name << ": plays as its file";
    }
    const std::string recent = test::read_file(test::home_dir() + "/.local/state/zephyra/recent");
    EXPECT_EQ(recent.find(fifo), std::string::npos) << recent;
    EXPECT_EQ(recent.find("/dev/stdin"), std::string::npos) << recent;
}

}  // namespace
}  // namespace zephyra

namespace zephyra {
namespace {

// The start screen's rows, in window points, in a window 800 points tall: each
// 20 points from 16 points down.
int start_row_y(int row) { return 16 + 20 * row + 10; }

// Started without a replay, Zephyra opens its start screen: an example chosen
// with the mouse plays; at its end Esc goes back to the start screen, which now
// lists it among the replays played lately; "Open a replay..." asks the
// desktop's file chooser (here a stand-in that answers with a file) and plays
// what it chose. A stop signal ends the program with its status.
TEST(WindowEndToEnd, TheStartScreenPlaysExamplesAndChosenFilesAndRemembersThem) {
    Child server;
    const std::string display = start_xvfb(server);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start (scripts/setup.sh installs it)";
    const std::filesystem::path directory = test::fresh_folder("start-screen");
    std::filesystem::create_directory(directory / "bin");
    // A name that holds an escape sequence: the title shows it escaped.
    const std::string chosen = (directory / "blank\x1b[7mmoves.rep").string();
    std::filesystem::copy_file(std::string(ZEPHYRA_SOURCE_DIR) + "/tests/e2e/blank_moves.rep",
                               chosen);
    const auto chooser = directory / "bin" / "zenity";
    std::ofstream(chooser) << "#!/bin/sh\necho '" << chosen << "'\n";
    std::filesystem::permissions(chooser, std::filesystem::perms::owner_all);
    // The stand-in chooser, and no session bus whose portal would come first.
    const std::string path = std::getenv("PATH");
    const std::string kept_state = std::getenv("XDG_STATE_HOME");
    setenv("PATH", ((directory / "bin").string() + ":" + path).c_str(), 1);
    setenv("XDG_STATE_HOME", (directory / "state").c_str(), 1);
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string kept_bus = bus != nullptr ? bus : "";
    const std::string kept_runtime = runtime != nullptr ? runtime : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("XDG_RUNTIME_DIR");
    Child program;
    const std::string window = open_window(program, display, directory.string(),
                                           {"--speed", "max", "--mute", "--window", "1024x800"});
    setenv("PATH", path.c_str(), 1);
    setenv("XDG_STATE_HOME", kept_state.c_str(), 1);
    if (!kept_bus.empty()) {
        setenv("DBUS_SESSION_BUS_ADDRESS", kept_bus.c_str(), 1);
    }
    if (!kept_runtime.empty()) {
        setenv("XDG_RUNTIME_DIR", kept_runtime.c_str(), 1);
    }
    ASSERT_FALSE(window.empty()) << test::read_file(directory / "zephyra.log");
    EXPECT_EQ(run_tool(display, "xdotool getwindowname " + window), "Zephyra\n");
    // The start screen, and the replays played from it, have the size asked for.
    EXPECT_NE(run_tool(display, "xdotool getwindowgeometry " + window).find("Geometry: 1024x800"),
              std::string::npos);
    run_tool(display, "xdotool windowfocus --sync " + window);

    // The examples, sorted: auto-draw, circles, converge, ... below the heading in
    // row 5.
    run_tool(display, "xdotool mousemove --window " + window + " 100 " +
                          std::to_string(start_row_y(8)) + " click 1");
    EXPECT_NE(wait_for_title(program, display, window, "converge.rep").find("converge.rep"),
              std::string::npos);
    // The replay over (the title names the pass where it waits for the person, as
    // far as it goes headless), the next key ends the run; Esc leaves its last
    // picture.
    const std::string trace = (directory / "converge.trace").string();
    test::run_zephyra({"--headless", "--trace", trace,
                       std::string(ZEPHYRA_SOURCE_DIR) + "/examples/converge.rep"});
    const std::string replay_over =
        "pass " + std::to_string(test::split(test::read_file(trace), "\n").size() - 1);
    const std::string over_title = wait_for_title(program, display, window, replay_over);
    EXPECT_TRUE(over_title.find(replay_over + ",") != std::string::npos ||
                over_title.find(replay_over + " -") != std::string::npos)
        << replay_over << " in " << over_title;
    run_tool(display, "xdotool key x");
    EXPECT_NE(wait_for_title(program, display, window, "ended").find("ended"), std::string::npos);
    run_tool(display, "xdotool key Escape");
    EXPECT_EQ(wait_for_title(program, display, window, "Zephyra\n"), "Zephyra\n")
        << "back at the start";
    std::string recent = test::read_file(directory / "state" / "zephyra" / "recent");
    ASSERT_TRUE(recent.ends_with(".rep\n")) << recent;
    recent.pop_back();
    std::error_code error;
    EXPECT_TRUE(std::filesystem::equivalent(
        recent, std::string(ZEPHYRA_SOURCE_DIR) + "/examples/converge.rep", error))
        << recent << " is remembered";

    run_tool(display, "xdotool key Return");  // "Open a replay..." is chosen first
    const std::string shown = "$'blank\\x1b[7mmoves.rep'";
    EXPECT_TRUE(title_shows(program, display, window, "Zephyra - " + shown + " - "))
        << test::read_file(directory / "zephyra.log");
    EXPECT_NE(run_tool(display, "xdotool getwindowgeometry " + window).find("Geometry: 1024x800"),
              std::string::npos);
    kill(program.pid, SIGTERM);
    EXPECT_EQ(wait_for_exit(program), 143) << test::read_file(directory / "zephyra.log");
    // A replay that a stop signal ended was played too: it comes first.
    recent = test::read_file(directory / "state" / "zephyra" / "recent");
    EXPECT_TRUE(recent.starts_with(std::filesystem::canonical(chosen).string() + "\n")) << recent;
}

// Pressed on the timeline and dragged, the run follows the pointer: while the
// button is held and after it is let go, the picture is a straight run's at the
// pass under the pointer, and a paused run stays paused.
TEST(WindowEndToEnd, DraggingAlongTheTimelineScrubs) {
    Child server;
    const std::string display = start_xvfb(server);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start (scripts/setup.sh installs it)";
    const std::string replay = std::string(ZEPHYRA_SOURCE_DIR) + "/examples/freehand.rep";
    const std::filesystem::path directory = test::fresh_folder("scrub");
    Child program;
    const std::string window =
        open_window(program, display, directory.string(),
                    {"--seed", "1", "--start-at", "200", "--mute", "--window", "1280x992", replay});
    ASSERT_FALSE(window.empty()) << test::read_file(directory / "zephyra.log");
    ASSERT_TRUE(title_shows(program, display, window, "paused"));
    run_tool(display, "xdotool windowfocus --sync " + window);
    // The bar runs from 12 points in from each side, at 966 points down; the
    // replay is 290 passes long.
    const auto pass_at = [](int x) { return 290 * (x - 12) / 1256; };
    struct Step {
        const char* name;
        std::string action;
        int pass;
    };
    const std::vector<Step> steps = {
        {"pressed", "mousemove --window " + window + " 900 966 mousedown 1", pass_at(900)},
        {"dragged", "mousemove --window " + window + " 640 966", pass_at(640)},
        {"dragged below the bar", "mousemove --window " + window + " 400 985", pass_at(400)},
        {"let go", "mouseup 1", pass_at(400)},
    };
    for (const Step& step : steps) {
        run_tool(display, "xdotool " + step.action);
        const std::string expected = straight_run(replay, step.pass);
        EXPECT_EQ(differences_at_pass(program, display, window, directory, step.pass, expected), 0)
            << step.name << " (pass " << step.pass << ")";
    }
    EXPECT_TRUE(title_shows(program, display, window, "paused")) << "a paused run stays paused";
    EXPECT_TRUE(
        title_shows(program, display, window, "pass " + std::to_string(pass_at(400)) + ","));
    kill(program.pid, SIGTERM);
    EXPECT_EQ(wait_for_exit(program), 143);
}

}  // namespace
}  // namespace zephyra

namespace zephyra {
namespace {

// A file manager's drop, as the X drag-and-drop protocol (XDnD) has it: the
// source offers the file as a text/uri-list over the target window, drops it,
// and hands the list over when the target asks for it. True once the target
// said it had finished.
class XDrop {
public:
    explicit XDrop(const std::string& display) : x_(XOpenDisplay(display.c_str())) {}
    ~XDrop() {
        if (x_ != nullptr) {
            XCloseDisplay(x_);
        }
    }
    XDrop(const XDrop&) = delete;
    XDrop& operator=(const XDrop&) = delete;

    bool drop(Window target, const std::string& file) {
        if (x_ == nullptr) {
            return false;
        }
        source_ = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(x_, atom("XdndSelection"), source_, CurrentTime);
        uri_ = "file://" + file + "\r\n";
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(x_, target, DefaultRootWindow(x_), 200, 200, &x, &y, &child);
        send(
            target, "XdndEnter",
            {static_cast<long>(source_), 5L << 24, static_cast<long>(atom("text/uri-list")), 0, 0});
        send(target, "XdndPosition",
             {static_cast<long>(source_), 0, (x << 16) | y, CurrentTime,
              static_cast<long>(atom("XdndActionCopy"))});
        if (!await("XdndStatus", nullptr)) {
            return false;
        }
        send(target, "XdndDrop", {static_cast<long>(source_), 0, CurrentTime, 0, 0});
        return await("XdndFinished", &uri_);
    }

private:
    Atom atom(const char* name) { return XInternAtom(x_, name, False); }

    void send(Window target, const char* type, std::array<long, 5> data) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = target;
        event.xclient.message_type = atom(type);
        event.xclient.format = 32;
        for (std::size_t i = 0; i < data.size(); ++i) {
            event.xclient.data.l[i] = data[i];
        }
        XSendEvent(x_, target, False, NoEventMask, &event);
        XFlush(x_);
    }

    // Waits up to ten seconds for the target's message, answering its requests
    // for the selection with `offered`.
    bool await(const char* type, const std::string* offered) {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < end) {
            while (XPending(x_) > 0) {
                XEvent event{};
                XNextEvent(x_, &event);
                if (event.type == ClientMessage && event.xclient.message_type == atom(type)) {
                    return true;
                }
                if (event.type == SelectionRequest && offered != nullptr) {
                    answer(event.xselectionrequest, *offered);
                }
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    void answer(const XSelectionRequestEvent& request, const std::string& offered) {
        XChangeProperty(x_, request.requestor, request.property, request.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered.data()),
                        static_cast<int>(offered.size()));
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.property = request.property;
        reply.xselection.time = request.time;
        XSendEvent(x_, request.requestor, False, NoEventMask, &reply);
        XFlush(x_);
    }

    Display* x_ = nullptr;
    Window source_ = 0;
    std::string uri_;
};

// A replay file dropped on the window plays: on the start screen, and while
// another plays (which ends, and the dropped one starts in the same window).
TEST(WindowEndToEnd, AReplayDroppedOnTheWindowPlays) {
    Child server;
    const std::string display = start_xvfb(server);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start (scripts/setup.sh installs it)";
    const std::filesystem::path directory = test::fresh_folder("drop");
    setenv("XDG_STATE_HOME", (directory / "state").c_str(), 1);
    Child program;
    const std::string window = open_window(program, display, directory.string(), {"--mute"});
    unsetenv("XDG_STATE_HOME");
    ASSERT_FALSE(window.empty()) << test::read_file(directory / "zephyra.log");
    const std::string examples = std::string(ZEPHYRA_SOURCE_DIR) + "/examples/";
    struct Case {
        const char* name;
        std::string file;
    };
    const std::vector<Case> cases = {{"on the start screen", examples + "ribbon.rep"},
                                     {"while another plays", examples + "freehand.rep"}};
    for (const Case& c : cases) {
        XDrop source(display);
        EXPECT_TRUE(source.drop(std::stoul(window), c.file)) << c.name << ": the drop finished";
        const std::string name = std::filesystem::path(c.file).filename().string();
        EXPECT_NE(wait_for_title(program, display, window, name).find(name), std::string::npos)
            << c.name << ": " << test::read_file(directory / "zephyra.log");
    }
    kill(program.pid, SIGTERM);
    EXPECT_EQ(wait_for_exit(program), 143);
}

// What the program said on standard error after `prefix`, each line, in order.
std::vector<std::string> said_after(const std::filesystem::path& directory,
                                    std::string_view prefix) {
    const std::string log = test::read_file(directory / "zephyra.log");
    std::vector<std::string> lines;
    for (const std::string_view line : test::split(log, "\n")) {
        if (line.starts_with(prefix)) {
            lines.emplace_back(line.substr(prefix.size()));
        }
    }
    return lines;
}

// Waits until the program's log holds a line starting with `prefix`, past the
// `seen` it held before; the rest of that line, or empty.
std::string wait_for_said(const Child& program, const std::filesystem::path& directory,
                          std::string_view prefix, std::size_t seen) {
    std::vector<std::string> lines;
    wait_until(program.pid, [&] {
        lines = said_after(directory, prefix);
        return lines.size() > seen;
    });
    return lines.size() > seen ? lines[seen] : std::string();
}

// The processes the program started that still run.
std::vector<pid_t> children_of(pid_t pid) {
    const std::string path =
        "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children";
    const std::string listed = test::read_file(path);
    std::vector<pid_t> children;
    for (const std::string_view word : test::split(listed, " ")) {
        if (!word.empty() && word != "\n") {
            children.push_back(static_cast<pid_t>(std::stol(std::string(word))));
        }
    }
    return children;
}

// A clip marked in the window (its start by key at the pass in view, its end by
// a right click on the timeline) and exported while the window plays on is the
// file that the command line's export of the same passes writes, byte for
// byte, beside the replay. Marks that make no clip say why; an export under way
// when the program is stopped ends with it and leaves no file.
TEST(WindowEndToEnd, AClipMarkedInTheWindowIsExportedAsTheCommandLineExportsIt) {
    Child server;
    const std::string display = start_xvfb(server);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start (scripts/setup.sh installs it)";
    const std::filesystem::path directory = test::fresh_folder("clip-e2e");
    const std::string replay = (directory / "freehand.rep").string();
    std::filesystem::copy_file(std::string(ZEPHYRA_SOURCE_DIR) + "/examples/freehand.rep", replay);
    Child program;
    const std::string window = open_window(program, display, directory.string(),
                                           {"--seed", "1", "--start-at", "60", "--mute", "--window",
                                            "1280x" + std::to_string(960 + 32), replay});
    ASSERT_FALSE(window.empty()) << test::read_file(directory / "zephyra.log");
    ASSERT_TRUE(title_shows(program, display, window, "pass 60,")) << "--start-at opens at 60";
    run_tool(display, "xdotool windowfocus --sync " + window);

    // The bar's middle is pass 145 of the replay's 290; the first right click
    // marks the start, so the key marks it first and the click the end.
    run_tool(display,
             "xdotool key alt+i mousemove --window " + window + " 640 966 click 3 key alt+g");
    const std::string saved = wait_for_said(program, directory, "zephyra: clip saved to ", 0);
    EXPECT_EQ(saved, (directory / "freehand-passes-60-145.gif").string())
        << test::read_file(directory / "zephyra.log");
    const std::string same = (directory / "same.gif").string();
    test::run_zephyra({"--seed", "1", "--from", "60", "--to", "145", "--export", same, replay});
    const std::string expected = test::read_file(same);
    EXPECT_FALSE(expected.empty());
    EXPECT_TRUE(!saved.empty() && test::read_file(saved) == expected)
        << "the clip differs from --from 60 --to 145 --export";

    run_tool(display, "xdotool key alt+c alt+m");
    EXPECT_EQ(wait_for_said(program, directory, "zephyra: no clip: ", 0),
              "Alt+I marks its start, Alt+O its end");

    // Only the start marked: the clip runs to the replay's end, long enough to
    // be under way when the program is stopped.
    run_tool(display, "xdotool key alt+i alt+m");
    EXPECT_EQ(wait_for_said(program, directory, "zephyra: exporting ", 1),
              "clip 0:05-0:24, pass 60-290 as MP4...")
        << test::read_file(directory / "zephyra.log");
    const std::vector<pid_t> exporting = children_of(program.pid);
    ASSERT_EQ(exporting.size(), 1U) << "the export runs as the program's one child";
    kill(program.pid, SIGTERM);
    EXPECT_EQ(wait_for_exit(program), 143);
    EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(exporting[0])))
        << "the export outlived the window";
    EXPECT_EQ(test::names_in(directory.string()),
              (std::vector<std::string>{"freehand-passes-60-145.gif", "freehand.rep", "same.gif",
                                        "zephyra.log"}))
        << "the stopped export left a file";
}

}  // namespace
}  // namespace zephyra

namespace zephyra {
namespace {

// The strip's buttons answer clicks with the mouse free, each as its key does:
// play, faster, pause; and a click on them never captures the mouse.
TEST(WindowEndToEnd, TheStripsButtonsPlayPauseAndGoFaster) {
    Child server;
    const std::string display = start_xvfb(server);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start (scripts/setup.sh installs it)";
    const std::string replay = std::string(ZEPHYRA_SOURCE_DIR) + "/examples/freehand.rep";
    const std::filesystem::path directory = test::fresh_folder("buttons");
    Child program;
    const std::string window = open_window(
        program, display, directory.string(),
        {"--start-at", "20", "--speed", "12", "--mute", "--window", "1280x992", replay});
    ASSERT_FALSE(window.empty()) << test::read_file(directory / "zephyra.log");
    // Paused where the run has arrived: a click while the seek to the start
    // still runs would be undone by the seek's own hold on arrival.
    ASSERT_TRUE(title_shows(program, display, window, "pass 20, freehand - paused"));
    // The buttons stand on the strip's row of texts, 972 to 988 points down: play
    // first, 12 points in; faster after play, the chapters, slower and the speed.
    const std::string play = "mousemove --window " + window + " 20 980 click 1";
    const std::string faster = "mousemove --window " + window + " 152 980 click 1";
    // The strip is drawn at the next picture after the title says paused; until
    // then a click there is the picture's. A slow build takes a while to draw it.
    run_tool(display, "xdotool mousemove --window " + window + " 20 980 sleep 1");
    run_tool(display, "xdotool " + play);
    EXPECT_TRUE(title_shows(program, display, window, "12 passes/s")) << "play";
    run_tool(display, "xdotool " + faster);
    const std::string title = wait_for_title(program, display, window, "20 passes/s");
    EXPECT_NE(title.find("20 passes/s"), std::string::npos) << "faster: " << title;
    EXPECT_EQ(title.find("Ctrl+F10"), std::string::npos) << "the mouse stays free: " << title;
    run_tool(display, "xdotool " + play);
    EXPECT_TRUE(title_shows(program, display, window, "paused")) << "pause";
    kill(program.pid, SIGTERM);
    EXPECT_EQ(wait_for_exit(program), 143);
}

}  // namespace
}  // namespace zephyra

namespace zephyra {
namespace {

// A Wayland desktop without a screen: weston's headless back end on a socket of
// its own, in a runtime folder of its own, with its X server for X programs
// (XWayland), which it starts when the first of them connects.
constexpr const char* WAYLAND_SOCKET = "wayland-zephyra";

struct Compositor {
    Child process;
    std::string runtime;    // its XDG_RUNTIME_DIR
    std::string x_display;  // where XWayland listens, as weston's log names it
};

bool weston_installed() { return !run_tool("", "command -v weston").empty(); }

// Starts weston in `runtime` and waits until it listens, for Wayland and for X:
// headless, or with `screen` (an X display) for its output and input devices.
bool start_weston(Compositor& compositor, const std::string& runtime,
                  const std::string& screen = "") {
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    compositor.runtime = runtime;
    const std::string log = runtime + "/weston.log";
    compositor.process.pid = fork();
    if (compositor.process.pid == 0) {
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        // Not a window on the desktop the tests may run in.
        unsetenv("WAYLAND_DISPLAY");
        setenv("DISPLAY", screen.c_str(), 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        const std::string socket = std::string("--socket=") + WAYLAND_SOCKET;
        const std::string log_option = "--log=" + log;
        const char* backend =
            screen.empty() ? "--backend=headless-backend.so" : "--backend=x11-backend.so";
        execlp("weston", "weston", backend, "--use-pixman", "--width=1280", "--height=960",
               socket.c_str(), "--xwayland", "--idle-time=0", "--no-config", log_option.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    constexpr std::string_view LISTENING = "xserver listening on display ";
    wait_until(compositor.process.pid, [&] {
        const std::string text = test::read_file(log);
        const std::size_t at = text.find(LISTENING);
        const std::size_t end = text.find('\n', at);
        if (at == std::string::npos || end == std::string::npos) {
            return false;
        }
        compositor.x_display = text.substr(at + LISTENING.size(), end - at - LISTENING.size());
        return std::filesystem::exists(runtime + "/" + WAYLAND_SOCKET);
    });
    return !compositor.x_display.empty() &&
           !run_tool(compositor.x_display, "xdotool getdisplaygeometry").empty();
}

// What a program in the compositor's session sees: both displays, no driver
// named. The Wayland client library logs the protocol's requests on standard
// error, where the window's app id and titles show.
Environment wayland_session(const Compositor& compositor) {
    return {
        {"WAYLAND_DISPLAY", WAYLAND_SOCKET}, {"XDG_RUNTIME_DIR", compositor.runtime},
            {"WAYLAND_DEBUG", "client"},
#if defined(__SANITIZE_ADDRESS__)
            // The compositor takes no picture but through the GL driver, whose
            // allocations LeakSanitizer cannot tell from ours.
            {"SDL_RENDER_DRIVER", ""}, {"SDL_FRAMEBUFFER_ACCELERATION", ""},
            {"ASAN_OPTIONS", "detect_leaks=0"},
#endif
    };
}

// The window's last title under Wayland, as the protocol log shows it set.
std::string wayland_title(const std::filesystem::path& log) {
    constexpr std::string_view SET = ".set_title(\"";
    const std::string text = test::read_file(log);
    const std::size_t at = text.rfind(SET);
    const std::size_t end = text.find("\")\n", at);
    if (at == std::string::npos || end == std::string::npos) {
        return "";
    }
    return text.substr(at + SET.size(), end - at - SET.size());
}

// What the program itself said on standard error, without the protocol log.
std::string program_said(const std::filesystem::path& log) {
    std::string said;
    const std::string text = test::read_file(log);
    for (const std::string_view line : test::split(text, "\n")) {
        if (!line.starts_with("[")) {
            said.append(line).append("\n");
        }
    }
    return said;
}

bool wayland_title_shows(const Child& program, const std::filesystem::path& log,
                         const std::string& part) {
    return wait_until(program.pid,
                      [&] { return wayland_title(log).find(part) != std::string::npos; });
}

// Whether a line of the protocol log holds both `object` and `message`.
bool log_has(const std::filesystem::path& log, std::string_view object, std::string_view message) {
    const std::string text = test::read_file(log);
    for (const std::string_view line : test::split(text, "\n")) {
        if (line.find(object) != std::string_view::npos &&
            line.find(message) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

bool log_shows(const Child& program, const std::filesystem::path& log, std::string_view object,
               std::string_view message) {
    return wait_until(program.pid, [&] { return log_has(log, object, message); });
}

// The compositor's output as its X window shows it: pixels of the 640 x 200
// picture, filling the 1280 x 960 output in fullscreen, that are not lit (any
// colour) or dark at the middle of their 2 x 4.8 block as the frame buffer image
// says; the bottom rows, where the strip may lie over the picture, are left out.
int differences_on_screen(const std::string& screen, unsigned long output,
                          const std::string& dump) {
    constexpr int ROWS_COMPARED = 160;
    Display* x = XOpenDisplay(screen.c_str());
    if (x == nullptr || dump.size() != 16384) {
        return -1;
    }
    XImage* image = XGetImage(x, output, 0, 0, 1280, 960, AllPlanes, ZPixmap);
    int wrong = image == nullptr ? -1 : 0;
    for (int y = 0; image != nullptr && y < ROWS_COMPARED; ++y) {
        for (int x_at = 0; x_at < 640; ++x_at) {
            const auto byte =
                static_cast<std::uint8_t>(dump[static_cast<std::size_t>(row_offset(y) + x_at / 8)]);
            const bool lit = ((byte << (x_at % 8)) & 0x80) != 0;
            const bool shown = (XGetPixel(image, 2 * x_at + 1, (48 * y + 24) / 10) & 0xFFFFFF) != 0;
            wrong += lit == shown ? 0 : 1;
        }
    }
    if (image != nullptr) {
        XDestroyImage(image);
    }
    XCloseDisplay(x);
    return wrong;
}

// Zephyra in a Wayland session (weston, its output and input a window on Xvfb,
// where xdotool drives them) takes the compositor's own protocol: the window is
// named by the desktop entry, goes fullscreen, and the compositor shows the
// picture of a straight run; keys arrive, a click locks the pointer (the
// mouse captured) and Ctrl+F10 frees it, Alt+Enter leaves fullscreen. The
// compositor going away ends the run as a lost X display does. Through the
// session's X server (XWayland), chosen with SDL_VIDEODRIVER=x11, the window has
// the size asked for and keys arrive there too.
TEST(WindowEndToEnd, UnderWaylandTheWindowPlaysNativelyOrThroughXWayland) {
    if (!weston_installed()) {
        GTEST_SKIP() << "weston is not installed (scripts/setup.sh installs it)";
    }
    Child server;
    const std::string screen = start_xvfb(server);
    ASSERT_FALSE(screen.empty()) << "Xvfb did not start (scripts/setup.sh installs it)";
    Compositor compositor;
    ASSERT_TRUE(start_weston(compositor, test::fresh_folder("wayland/runtime"), screen))
        << test::read_file(compositor.runtime + "/weston.log");
    std::string found = run_tool(screen, "xdotool search --classname weston");
    ASSERT_FALSE(found.empty()) << "weston's output window";
    found = found.substr(0, found.find('\n'));
    const unsigned long output = std::stoul(found);
    const std::string replay = std::string(ZEPHYRA_SOURCE_DIR) + "/examples/freehand.rep";
    const std::filesystem::path directory = test::fresh_folder("wayland/native");
    const std::filesystem::path log = directory / "zephyra.log";
    Child program;
    start_zephyra(program, compositor.x_display, directory.string(),
                  {"--seed", "1", "--start-at", "200", "--fullscreen", "--mute", "--trace",
                   "run.trace", replay},
                  -1, wayland_session(compositor));
    ASSERT_TRUE(wayland_title_shows(program, log, "paused")) << program_said(log);
    EXPECT_TRUE(log_has(log, "xdg_toplevel@", ".set_app_id(\"" ZEPHYRA_APP_ID "\")"));
    EXPECT_TRUE(log_shows(program, log, "xdg_toplevel@", ".configure(1280, 960,"))
        << "fullscreen on the whole output";
    run_tool(screen, "xdotool windowfocus --sync " + found);

    struct Step {
        const char* name;
        std::string action;  // an xdotool command on weston's window
        std::string_view object;
        std::string_view message;  // in the protocol log once it is done
        int pass;                  // where the run stands, or 0
    };
    // Captured, the mouse leaves no pointer of the compositor's over the picture.
    const std::vector<Step> steps = {
        {"a click captures the mouse", "mousemove --window " + found + " 640 300 click 1",
         "zwp_locked_pointer_v1@", ".locked()", 0},
        {"the first picture", "", "", "", 200},
        {"a key", "key alt+period", "", "", 201},
        {"Ctrl+F10 frees the mouse", "key ctrl+F10", "zwp_locked_pointer_v1@", ".destroy()", 0},
        {"Alt+Enter leaves fullscreen", "key alt+Return", "xdg_toplevel@", ".unset_fullscreen()",
         0},
    };
    for (const Step& step : steps) {
        if (!step.action.empty()) {
            run_tool(screen, "xdotool " + step.action);
        }
        if (step.pass > 0) {
            const std::string at = "pass " + std::to_string(step.pass) + ",";
            ASSERT_TRUE(wayland_title_shows(program, log, at)) << step.name << ": " << at;
            // The title changes as the pass is shown; the compositor shows it at
            // its next repaint.
            const std::string expected = straight_run(replay, step.pass);
            int wrong = -1;
            wait_until(program.pid, [&] {
                wrong = differences_on_screen(screen, output, expected);
                return wrong == 0;
            });
            EXPECT_EQ(wrong, 0) << step.name << ": pixels the compositor shows otherwise";
        } else {
            EXPECT_TRUE(log_shows(program, log, step.object, step.message)) << step.name;
        }
    }

    const std::filesystem::path through_x = test::fresh_folder("wayland/xwayland");
    Environment x_driver = wayland_session(compositor);
    x_driver.emplace_back("SDL_VIDEODRIVER", "x11");
    Child x_program;
    const std::string window = open_window(
        x_program, compositor.x_display, through_x.string(),
        {"--seed", "1", "--start-at", "200", "--mute", "--window", "1024x800", replay}, x_driver);
    ASSERT_FALSE(window.empty()) << test::read_file(through_x / "zephyra.log");
    EXPECT_TRUE(title_shows(x_program, compositor.x_display, window, "pass 200,"));
    EXPECT_NE(run_tool(compositor.x_display, "xdotool getwindowgeometry " + window)
                  .find("Geometry: 1024x800"),
              std::string::npos);
    run_tool(compositor.x_display, "xdotool windowfocus --sync " + window + " key alt+period");
    EXPECT_TRUE(title_shows(x_program, compositor.x_display, window, "pass 201,"))
        << "keys reach the window through XWayland";
    kill(x_program.pid, SIGTERM);
    EXPECT_EQ(wait_for_exit(x_program), 143) << test::read_file(through_x / "zephyra.log");

    kill(compositor.process.pid, SIGKILL);
    EXPECT_EQ(wait_for_exit(program), 1) << program_said(log);
    EXPECT_NE(program_said(log).find("zephyra: the connection to the display broke"),
              std::string::npos);
    EXPECT_TRUE(test::trace_whole(test::read_file(directory / "run.trace")));
}

// A compositor without a keyboard or mouse (here weston's headless back end) is
// passed over, where the host library would crash starting its Wayland driver:
// the window opens on the session's X server, or, without one, the program says
// why there is no display.
TEST(WindowEndToEnd, ACompositorWithoutInputIsPassedOver) {
    if (!weston_installed()) {
        GTEST_SKIP() << "weston is not installed (scripts/setup.sh installs it)";
    }
    Compositor compositor;
    ASSERT_TRUE(start_weston(compositor, test::fresh_folder("seatless/runtime")))
        << test::read_file(compositor.runtime + "/weston.log");
    const std::string replay = std::string(ZEPHYRA_SOURCE_DIR) + "/examples/demo.rep";
    const std::string headless_trace = test::temp_dir() + "/seatless-headless.trace";
    test::run_zephyra(
        {"--headless", "--seed", "1", "--passes", "300", "--trace", headless_trace, replay});
    struct Case {
        const char* name;
        std::string x_display;  // empty: none
        int status;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"with its X server", compositor.x_display, 0, ""},
        {"alone", "", 1,
         std::string("no display found (the Wayland display ") + WAYLAND_SOCKET +
             " offers no keyboard or mouse)"},
    };
    for (const Case& c : cases) {
        const std::filesystem::path directory = test::fresh_folder("seatless/run");
        Environment session = wayland_session(compositor);
        session.emplace_back("DISPLAY", c.x_display);
        Child program;
        start_zephyra(program, c.x_display, directory.string(),
                      {"--seed", "1", "--passes", "300", "--speed", "max", "--exit-at-end",
                       "--mute", "--trace", "run.trace", replay},
                      -1, session);
        const std::filesystem::path log = directory / "zephyra.log";
        EXPECT_EQ(wait_for_exit(program), c.status) << c.name << ": " << program_said(log);
        EXPECT_NE(program_said(log).find(c.said), std::string::npos)
            << c.name << ": " << program_said(log);
        if (c.status == 0) {
            EXPECT_TRUE(test::read_file(directory / "run.trace") == test::read_file(headless_trace))
                << c.name << ": plays as headless";
        }
    }
}

}  // namespace
}  // namespace zephyra
