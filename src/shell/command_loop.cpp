// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/command_loop.h"

#include "host/run_hook.h"
#include "platform/adapter_memory.h"
#include "platform/mouse.h"
#include "platform/video.h"
#include "shared/program_state.h"
#include "tools/shape_tools.h"
#include "tools/track.h"

namespace zephyra {

namespace {

constexpr int PROBE_OFFSET = 0x5A;

std::uint16_t read_adapter_word(int offset) {
    return static_cast<std::uint16_t>(adapter_byte(offset) | (adapter_byte(offset + 1) << 8));
}

void write_adapter_word(int offset, std::uint16_t value) {
    adapter_byte(offset) = static_cast<std::uint8_t>(value & 0xFF);
    adapter_byte(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

void act_on_extended_event() {
    switch (event_code()) {
        case SCAN_F3: toggle_flag(state.marker_visible); break;
        case SCAN_F4: toggle_mouse_cursor(); break;
        default: break;
    }
}

void act_on_command() {
    std::uint8_t command = event_code();
    if (command >= 'a' && command <= 'z') {
        command = static_cast<std::uint8_t>(command - 'a' + 'A');
    }
    if (start_shape_tool(command)) {
        return;
    }
    switch (command) {
        case 'F':
            state.tool = TOOL_FREEHAND;
            announce_tool(command);
            break;
        case 'H': home_cursor(); break;
        default: break;
    }
}

void act_on_event() {
    if (state.extended_key != 0) {
        act_on_extended_event();
    } else {
        act_on_command();
    }
}

// One round of the loop: a tracking call, and the event that ended it.
void take_command() {
    set_event(NO_EVENT);
    track();
    act_on_event();
}

bool commands_go_on() { return state.replay_active != 0 || state.auto_draw != 0; }

}  // namespace

bool has_colour_graphics() {
    const std::uint16_t equipment = read_equipment_word();
    const std::uint16_t kept = read_adapter_word(PROBE_OFFSET);
    const auto probe = static_cast<std::uint16_t>(kept + 1);
    write_adapter_word(PROBE_OFFSET, probe);
    const bool memory_answers = read_adapter_word(PROBE_OFFSET) == probe;
    write_adapter_word(PROBE_OFFSET, kept);
    const bool monochrome = (equipment & EQUIPMENT_MONOCHROME) == EQUIPMENT_MONOCHROME;
    return memory_answers && !monochrome;
}

void start_graphics() {
    state.mouse_present = mouse_reset();
    state.tool = TOOL_NONE;
    set_video_mode(VIDEO_MODE_GRAPHICS);
    if (state.mouse_present != 0) {
        toggle_mouse_cursor();
        state.no_mouse = 0;
        mouse_set_position(HOME_X, HOME_Y);
    } else {
        state.no_mouse = 1;
    }
}

// Only the event that ends the loop's own tracking call is acted on; a shape
// tool's ending event only finishes its shape.
void command_loop() {
    do {
        take_command();
    } while (commands_go_on());
}

void resume_command_loop() {
    if (state.command_in_progress != 0) {
        resume_shape_tool(state.command_in_progress);
        state.command_in_progress = 0;
    } else {
        resume_track();
        act_on_event();
    }
    while (commands_go_on()) {
        take_command();
    }
}

}  // namespace zephyra
