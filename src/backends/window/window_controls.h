// SPDX-License-Identifier: GPL-2.0-or-later
// The strip's buttons: play/pause, the chapter before and after, slower and
// faster with the speed between them, loop, the sound and fullscreen. They
// stand on the row of the strip's texts, the playing ones on the left before the
// position, the window's own on the right after the line, and the texts take
// the room between. Each button asks for a player action, the one its hotkey
// asks for (so a click does what the key does), and its tooltip names the
// button and that key from the hotkey table.
//
// The layout is plain data made from the window's width in points, so that it
// and the hit-testing are tested without a display; narrower than the smallest
// window (a strip the desktop squeezed), the buttons least needed give way first
// (the chapters, loop, the sound, then the speed's figure), so the texts keep
// room. Drawing is with the window's own rectangles and console font: each icon
// is a few rectangles on an 8 x 8 grid, and shows its state (play or pause, loop
// on, the sound's level or muted).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "face/face_texts.h"
#include "player/actions.h"
#include "player/pace.h"

namespace zephyra {

enum class StripControl : std::uint8_t {
    play,
    previous_chapter,
    next_chapter,
    slower,
    speed,  // the speed's figure between slower and faster: no button
    faster,
    loop,
    volume,
    fullscreen,
};
inline constexpr std::size_t STRIP_CONTROLS = 9;

// A button's box, in window points: x from the window's left, y from the
// strip's top.
struct ControlBox {
    StripControl control = StripControl::play;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

struct ControlsLayout {
    std::array<ControlBox, STRIP_CONTROLS> boxes{};
    std::size_t count = 0;  // the buttons shown, from the left
    // The texts' room between the buttons, in window points.
    int text_left = 0;
    int text_right = 0;
};

// The buttons for a strip `width_points` wide (the window's width).
ControlsLayout controls_layout(int width_points);

// The button at (x, y): x in window points, y from the strip's top; nothing
// off the buttons or on the speed's figure.
std::optional<StripControl> control_at(const ControlsLayout& layout, int x, int y);

// What a click on the button asks for (the wheel over the sound: louder or
// softer); none for the speed's figure.
PlayerAction control_action(StripControl control);

// What the buttons show: the player's state and the pointer over one of them.
struct ControlsView {
    bool paused = false;
    bool loop = false;
    bool fullscreen = false;
    bool muted = false;
    std::int32_t volume_percent = 0;
    FaceText speed{};  // speed_figure
    std::optional<StripControl> hovered{};
    bool operator==(const ControlsView&) const = default;
};

// The speed's figure: "12/s", "full" (as fast as it goes), ">>" (fast forward).
FaceText speed_figure(const PaceState& pace);

// The tooltip of a button as it stands: "Faster (Ctrl+F12)", "Play (Pause)".
std::string control_tip(StripControl control, const ControlsView& view);

// What the buttons show now, in the window.
ControlsView controls_now();

// Draws the buttons and the tooltip of the one under the pointer on the strip
// whose top is `strip_top` pixels down, `scale` pixels a point.
void draw_controls(const ControlsLayout& layout, const ControlsView& view, int strip_top,
                   double scale);

// The button at (x, y) in window points on the strip as it shows; nothing
// elsewhere or where the strip is hidden.
std::optional<StripControl> display_control_at(std::int32_t x, std::int32_t y);

}  // namespace zephyra
