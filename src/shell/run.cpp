#include "shell/run.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "input/auto_draw.h"
#include "input/replay.h"
#include "platform/host.h"
#include "platform/host_settings.h"
#include "platform/input_script.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/program_end.h"
#include "platform/video.h"
#include "shell/command_loop.h"
#include "shell/program_state.h"
#include "shell/run_outputs.h"

namespace zephyra {

namespace {

// A script of a million entries takes about 16 MiB; a larger one is a mistake,
// such as a device that never ends (/dev/zero), and reading it would fill memory.
constexpr std::size_t SCRIPT_LIMIT_BYTES = std::size_t{16} << 20;

constexpr const char* BANNER = "\nRun time version: Zephyra (c) 2026 the Zephyra developers";

void prepare_platform(const RunOptions& options) {
    set_host_settings(options.host);
    select_host(options.headless ? HostKind::headless : HostKind::window);
    if (options.max_events) {
        set_event_limit(*options.max_events);
    }
    install_mouse_driver(!options.no_mouse);
    driver_reset();
    set_mouse_buttons(0);
    clear_keyboard();
}

std::uint16_t clock_seed() { return static_cast<std::uint16_t>(std::time(nullptr) & 0xFFFF); }

int play() {
    start_graphics();
    int status = EXIT_NORMAL;
    try {
        command_loop();
    } catch (const ProgramEnd& end) {
        status = end.exit_status;
    }
    std::string message;
    if (!finish_run_outputs(message)) {
        std::fprintf(stderr, "zephyra: %s\n", message.c_str());
        if (status == EXIT_NORMAL) {
            status = EXIT_FAILURE_STARTUP;
        }
    }
    set_video_mode(VIDEO_MODE_TEXT);
    return status;
}

}  // namespace

bool install_script_file(const std::string& path, std::string& message) {
    message = "cannot read input script '" + path + "'";
    // A directory opens like a file and reads as empty, which would pass for a
    // script with no entries.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    std::string text;
    std::array<char, 1 << 16> chunk{};
    while (file.read(chunk.data(), chunk.size()) || file.gcount() > 0) {
        text.append(chunk.data(), static_cast<std::size_t>(file.gcount()));
        if (text.size() > SCRIPT_LIMIT_BYTES) {
            message = "input script '" + path + "' is larger than 16 MiB";
            return false;
        }
    }
    if (file.bad()) {
        return false;
    }
    message.clear();
    ScriptParse parsed = parse_input_script(text);
    if (!parsed.error.empty()) {
        message = "input script '" + path + "', " + parsed.error;
        return false;
    }
    install_input_script(std::move(parsed.entries));
    return true;
}

int run_program(const RunOptions& options) {
    reset_program_state();
    prepare_platform(options);
    if (!has_colour_graphics()) {
        std::puts("\nIBM Graphics display required!");
        return EXIT_FAILURE_STARTUP;
    }
    seed_random(options.seed ? *options.seed : clock_seed());
    if (!options.has_replay) {
        std::puts(BANNER);
        std::puts("\nRequires filename command line argument");
        return EXIT_FAILURE_STARTUP;
    }
    if (load_replay(options.replay_path.c_str()) == 0) {
        std::puts("\n Not able to open specified file");
        return EXIT_FAILURE_STARTUP;
    }
    std::string message;
    if (!open_run_outputs({options.dump_path, options.png_path, options.trace_path}, message)) {
        std::fprintf(stderr, "zephyra: %s\n", message.c_str());
        state.replay_buffer.reset();
        return EXIT_FAILURE_STARTUP;
    }
    std::fflush(stdout);
    return play();
}

}  // namespace zephyra
