// SPDX-License-Identifier: GPL-2.0-or-later
#include "input/event_codes.h"

#include "input/replay.h"
#include "shared/program_state.h"

namespace zephyra {

namespace {

// Keys that act as nothing but themselves: they end tracking and no command
// answers them. Written for the keys that have no code of their own.
constexpr std::string_view INERT_CHARACTER = " ";
constexpr std::string_view INERT_EXTENDED_KEY = "^ ";

// Written after "^L" and "^R", whose next byte is skipped.
constexpr char BUTTON_FILLER = '.';

// The movement code that moves nothing: tracking goes on, nothing changes.
constexpr std::string_view STILL_MOVEMENT = "^`";

std::string character_code(std::uint8_t character) {
    if (character == KEY_CR) {
        return "^x";
    }
    if (character == REPLAY_EXTENDED || text_rule(character) != TextRule::keep) {
        return std::string(INERT_CHARACTER);
    }
    return std::string(1, static_cast<char>(character));
}

std::string extended_key_code(const TakenEvent& event) {
    // Code 0 counts as a movement that moves nothing; a position at the cursor is
    // the same and stays readable text.
    if (event.code == SCAN_POSITION) {
        return position_code(event.cursor_x, event.cursor_y);
    }
    if (extended_code(event.code) != ExtendedCode::scan_code ||
        text_rule(event.code) != TextRule::keep) {
        return std::string(INERT_EXTENDED_KEY);
    }
    return std::string{static_cast<char>(REPLAY_EXTENDED), static_cast<char>(event.code)};
}

// Auto-draw's events are "nothing happened" with the cursor moved (or not), '+',
// '-', F2, or, when a key stopped it, the event before taken once more. A
// position ends nothing in the replay's tracking loop but leaves it going only
// on movement codes (its keep-going switch off), where auto-draw's loop keeps
// going whatever comes; until F2 or 'A' sets that switch again, '+' and '-' are
// written as the movement that moves nothing.
std::string auto_draw_code(const TakenEvent& event, CodeWriter& writer) {
    if (event.auto_draw_stopped) {
        writer.tracking_may_differ = false;
        return "A";
    }
    if (event.extended) {
        writer.tracking_may_differ = false;
        return extended_key_code(event);
    }
    if (event.code == NO_EVENT) {
        writer.tracking_may_differ = true;
        return position_code(event.cursor_x, event.cursor_y);
    }
    if (writer.tracking_may_differ) {
        return std::string(STILL_MOVEMENT);
    }
    return character_code(event.code);
}

}  // namespace

std::string position_code(std::int16_t x, std::int16_t y) {
    return "^~" + std::to_string(x) + "\n" + std::to_string(y) + "\n";
}

// Follows what the program reads of an event: of an ordinary one only its
// character; of an extended one first the pointer's movement, then the button
// flags, then the scan code.
std::string replay_code(const TakenEvent& event, CodeWriter& writer) {
    if (event.origin == EventOrigin::auto_draw) {
        return auto_draw_code(event, writer);
    }
    writer.tracking_may_differ = false;
    if (!event.extended) {
        return event.both_buttons && event.code == KEY_ESC ? "^[" : character_code(event.code);
    }
    if (event.mouse_moved) {
        return position_code(event.mouse_x, event.mouse_y);
    }
    if (event.left_button) {
        return std::string{'^', 'L', BUTTON_FILLER};
    }
    if (event.right_button) {
        return std::string{'^', 'R', BUTTON_FILLER};
    }
    return extended_key_code(event);
}

}  // namespace zephyra
