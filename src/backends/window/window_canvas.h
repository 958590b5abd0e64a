// SPDX-License-Identifier: GPL-2.0-or-later
// What the window's drawing shares: the window, its renderer and its textures
// (one record, made when the window opens), and the plain steps every drawing
// takes (sizes in points and pixels, filled rectangles, lines of text in our
// console font). The picture (window_display.cpp), the strip (window_strip.cpp)
// and the start screen (window_menu.cpp) draw with them.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/adapter_memory.h"
#include "platform/palette.h"
#include "view/picture_scale.h"

namespace zephyra {

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

// A line of text in our console font, and the line it shows.
struct TextTexture {
    TexturePtr texture;
    std::string made;
};
enum TextSlot : std::uint8_t {
    STRIP_LEFT,
    STRIP_RIGHT,
    PREVIEW_LABEL,
    CONTROL_SPEED,
    CONTROL_TIP,
    TEXT_SLOTS
};

// 640 x 200: the picture at the pass under the pointer, and the frame and colour
// it was made from, so that it is made again only when they change.
struct PreviewTexture {
    TexturePtr texture;
    FrameImage made{};
    int colour = -1;
};

inline constexpr double FALLBACK_REFRESH_HZ = 60.0;

struct Display {
    std::unique_ptr<SDL_Window, WindowDeleter> window;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
    // The picture as enlarged, the size of scale.picture, in a format the
    // renderer takes as it is.
    TexturePtr picture;
    Uint32 picture_format = SDL_PIXELFORMAT_ARGB8888;
    // The filter for the picture's area (width 0: none yet).
    PictureScale scale;
    // The colour of each coverage level in the texture's format, for the
    // foreground colour `shades_for`.
    CoverageShades shades{};
    std::optional<Rgb> shades_for;
    // The strip's texts (left, right), the preview's label, the speed's figure
    // and a button's tooltip as textures.
    std::array<TextTexture, TEXT_SLOTS> texts;
    // The start screen's rows of text.
    std::vector<TextTexture> menu_texts;
    // Whether the last picture showed the timeline.
    bool strip_shown = false;
    PreviewTexture preview;
    ScaleFilter filter = ScaleFilter::sharp;
    double refresh_hz = FALLBACK_REFRESH_HZ;
};

// The window's display while it is open; none otherwise.
extern std::unique_ptr<Display> display;

// The colours of the strip and the start screen, from the adapter's palette.
inline constexpr Rgb TRACK_RGB = RGBI_PALETTE[8];
inline constexpr Rgb DONE_RGB = RGBI_PALETTE[7];
inline constexpr Rgb MARK_RGB = RGBI_PALETTE[14];
inline constexpr Rgb CLIP_RGB = RGBI_PALETTE[10];  // the clip's marks, apart from the chapters'
inline constexpr Rgb TEXT_RGB = RGBI_PALETTE[7];
inline constexpr Rgb WHITE_RGB = RGBI_PALETTE[15];
// The band under the strip in fullscreen, where it lies over the picture, and
// under the preview's label.
inline constexpr Uint8 OVERLAY_ALPHA = 0xC0;

// The renderer's output in pixels.
struct OutputSize {
    int width = 0;
    int height = 0;
};
OutputSize output_size();

// The window's size in points.
OutputSize window_points();

// Points of the window to pixels of the renderer (more on a high-DPI screen).
double pixels_per_point();

bool is_fullscreen();

void fill(Rgb colour, int x, int y, int w, int h);

// A band of the background, partly transparent, over what is drawn.
void fill_overlay(int x, int y, int w, int h);

// Draws a line of text `zoom` times the font's size with its top left corner at
// (x, y), or with its top right corner there when `from_right`.
void draw_text(TextTexture& made, std::string_view text, int x, int y, int zoom, bool from_right,
               Rgb colour = TEXT_RGB);

}  // namespace zephyra
