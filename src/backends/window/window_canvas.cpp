// SPDX-License-Identifier: GPL-2.0-or-later
#include "backends/window/window_canvas.h"

#include <algorithm>

#include "backends/window/window_strip.h"
#include "platform/console_font.h"
#include "view/picture.h"

namespace zephyra {

// Every function in this file dereferences `display`, so each may be called only while the window
// is open.
std::unique_ptr<Display> display;

namespace {

void set_draw_colour(Rgb colour) {
    SDL_SetRenderDrawColor(display->renderer.get(), colour.r, colour.g, colour.b, 0xFF);
}

// The line of text as a texture, one 8 x 8 cell of our console font a character,
// in white (drawn in its colour by the renderer's colour modulation), made again
// only when the text changes.
SDL_Texture* text_texture(TextTexture& made, std::string_view text) {
    // The cached texture is reused only while its text is identical; any change rebuilds the whole
    // line.
    if (made.texture && made.made == text) {
        return made.texture.get();
    }
    constexpr int CELL = STRIP_FONT_CELL;
    // The width is kept at least 1 pixel so that an empty text still asks for a texture of valid
    // size.
    const int width = std::max<int>(1, static_cast<int>(text.size()) * CELL);
    std::vector<std::uint32_t> cells(static_cast<std::size_t>(width * CELL), 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto& glyph = glyph_for(static_cast<std::uint8_t>(text[i]));
        for (int row = 0; row < CELL; ++row) {
            for (int column = 0; column < CELL; ++column) {
                // Each glyph byte is one row, with its high bit the leftmost pixel; shifting left
                // by `column` brings that column's bit to 0x80. Unset pixels stay 0, which is
                // fully transparent in ARGB.
                if (((glyph[static_cast<std::size_t>(row)] << column) & 0x80) != 0) {
                    cells[static_cast<std::size_t>(row * width) + i * CELL +
                          static_cast<std::size_t>(column)] = argb(WHITE_RGB);
                }
            }
        }
    }
    // `reset` destroys the previous texture before the new one takes its place.
    made.texture.reset(SDL_CreateTexture(display->renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STATIC, width, CELL));
    if (made.texture) {
        SDL_SetTextureBlendMode(made.texture.get(), SDL_BLENDMODE_BLEND);
        // Nearest-pixel scaling keeps the zoomed glyphs' edges hard.
        SDL_SetTextureScaleMode(made.texture.get(), SDL_ScaleModeNearest);
        SDL_UpdateTexture(made.texture.get(), nullptr, cells.data(),
                          width * static_cast<int>(sizeof(std::uint32_t)));
    }
    made.made.assign(text);
    return made.texture.get();
}

}  // namespace

OutputSize output_size() {
    OutputSize size;
    SDL_GetRendererOutputSize(display->renderer.get(), &size.width, &size.height);
    return size;
}

OutputSize window_points() {
    OutputSize size;
    SDL_GetWindowSize(display->window.get(), &size.width, &size.height);
    return size;
}

double pixels_per_point() {
    const int points_h = window_points().height;
    // A window 800 points high with 1600 pixels of output gives 2.0; a height of 0 points gives
    // 1.0 and avoids a division by zero.
    return points_h > 0 ? static_cast<double>(output_size().height) / points_h : 1.0;
}

bool is_fullscreen() {
    return (SDL_GetWindowFlags(display->window.get()) & SDL_WINDOW_FULLSCREEN) != 0;
}

void fill(Rgb colour, int x, int y, int w, int h) {
    set_draw_colour(colour);
    const SDL_Rect rect{x, y, w, h};
    SDL_RenderFillRect(display->renderer.get(), &rect);
}

void fill_overlay(int x, int y, int w, int h) {
    SDL_Renderer* renderer = display->renderer.get();
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, BACKGROUND_RGB.r, BACKGROUND_RGB.g, BACKGROUND_RGB.b,
                           OVERLAY_ALPHA);
    const SDL_Rect band{x, y, w, h};
    SDL_RenderFillRect(renderer, &band);
    // The blend mode is put back to none, so later fills through the renderer stay opaque.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

void draw_text(TextTexture& made, std::string_view text, int x, int y, int zoom, bool from_right,
               Rgb colour) {
    if (text.empty()) {
        return;
    }
    SDL_Texture* texture = text_texture(made, text);
    if (texture == nullptr) {
        return;
    }
    // The glyphs are white, so the colour modulation alone gives the text its colour.
    SDL_SetTextureColorMod(texture, colour.r, colour.g, colour.b);
    int text_w = 0;
    int text_h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &text_w, &text_h);
    // With `from_right` the right edge lands on x: 5 characters are 40 pixels, and at zoom 2 they
    // are drawn 80 wide, starting at x - 80.
    const SDL_Rect where{from_right ? x - text_w * zoom : x, y, text_w * zoom, text_h * zoom};
    SDL_RenderCopy(display->renderer.get(), texture, nullptr, &where);
}

}  // namespace zephyra
