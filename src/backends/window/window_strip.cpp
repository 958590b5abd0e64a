// SPDX-License-Identifier: GPL-2.0-or-later
#include "backends/window/window_strip.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <vector>

#include "backends/window/window_canvas.h"
#include "backends/window/window_controls.h"
#include "backends/window/window_display.h"
#include "view/picture.h"

namespace zephyra {

namespace {

// Texts are drawn at twice the font's cell where they fit, and at its own size where they do not.
constexpr int LARGE_ZOOM = 2;
// The room counted between the left and right texts when deciding whether both fit.
constexpr std::size_t GAP_CHARACTERS = 2;

// The bar's place in the strip, in window points.
constexpr int BAR_MARGIN_POINTS = 12;
// The bar covers points 4 to 8 below the strip's top, and the texts start at 12, under it.
constexpr int BAR_TOP_POINTS = 4;
constexpr int BAR_HEIGHT_POINTS = 4;
constexpr int TEXT_TOP_POINTS = 12;

// One rectangle, kept in window points by bar_in_points and in pixels by draw_strip.
struct BarPlace {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// The bar in window points, for a window of this size.
BarPlace bar_in_points(int width, int height) {
    // For a window 640 points wide, the bar starts at x 12 and is 616 points wide and 4 high. Its
    // width is at least 1, so display_timeline_share never divides by zero.
    const int strip_top = height - TIMELINE_STRIP_POINTS;
    return BarPlace{BAR_MARGIN_POINTS, strip_top + BAR_TOP_POINTS,
                    std::max(1, width - 2 * BAR_MARGIN_POINTS), BAR_HEIGHT_POINTS};
}

// Scales the share that timeline_share_of gives for pass in length to span pixels, truncating; a
// share of 0.5 over 616 gives 308.
int share_of(std::uint64_t pass, std::uint64_t length, int span) {
    return static_cast<int>(timeline_share_of(pass, length) * span);
}

// The time, pass and chapter under the pointer, on a band along the preview's
// bottom edge.
void draw_preview_label(const FaceText& label, int x, int bottom, int w, double scale) {
    // Only whole zooms are used, so at 1.5 pixels per point the label is drawn at its own size.
    // The band is one cell plus 4 rows high and at least as wide as the preview, with a margin of
    // 2 zoomed pixels on each side of the text.
    const int zoom = std::max(1, static_cast<int>(scale));
    const int band = (STRIP_FONT_CELL + 4) * zoom;
    const int text_w = static_cast<int>(label.size) * STRIP_FONT_CELL * zoom;
    fill_overlay(x, bottom - band, std::max(w, text_w + 4 * zoom), band);
    draw_text(display->texts[PREVIEW_LABEL], text_of(label), x + 2 * zoom, bottom - band + 2 * zoom,
              zoom, false);
}

// The preview's texture holds the picture; made again only when it changes.
bool update_preview_texture(const PreviewPicture& picture) {
    PreviewTexture& preview = display->preview;
    // The texture is made once and kept in display->preview; if it cannot be made, no preview is
    // drawn.
    const bool fresh = !preview.texture;
    if (fresh) {
        preview.texture.reset(SDL_CreateTexture(display->renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                                SDL_TEXTUREACCESS_STREAMING, PICTURE_WIDTH,
                                                PICTURE_HEIGHT));
        if (!preview.texture) {
            return false;
        }
    }
    // The picture is expanded again only for a new texture, a changed colour, or memory that
    // differs from what the texture was last made from. The pitch is one row of 4-byte pixels.
    if (fresh || preview.colour != picture.foreground_colour || preview.made != picture.memory) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(PICTURE_WIDTH) * PICTURE_HEIGHT);
        expand_picture(picture.memory, argb(foreground_rgb(picture.foreground_colour)),
                       argb(BACKGROUND_RGB), pixels);
        SDL_UpdateTexture(preview.texture.get(), nullptr, pixels.data(),
                          PICTURE_WIDTH * static_cast<int>(sizeof(std::uint32_t)));
        preview.made = picture.memory;
        preview.colour = picture.foreground_colour;
    }
    return true;
}

// The picture at the pass under the pointer, above the bar where the pointer
// rests: a small 4:3 rendering with a frame, kept inside the window.
void draw_preview(const TimelineView& timeline, const BarPlace& bar, double scale) {
    const TimelineModel& model = timeline.model;
    // Nothing is drawn without a pass under the pointer, a preview picture, and its texture.
    if (!model.hover_pass || timeline.preview == nullptr ||
        !update_preview_texture(*timeline.preview)) {
        return;
    }
    const int w = static_cast<int>(PREVIEW_WIDTH_POINTS * scale);
    const int h = static_cast<int>(PREVIEW_HEIGHT_POINTS * scale);
    const int border = std::max(1, static_cast<int>(scale));
    const int output_w = output_size().width;
    // The pointer's pass as a pixel on the bar; the preview is centred on it.
    const int at = bar.x + share_of(*model.hover_pass, model.length, bar.w);
    // Keeps the preview and its frame inside the output. With an output 800 wide, w 160 and border
    // 1, the pointer at 790 gives x 639. The max pins the preview to the left when the output is
    // narrower than the preview.
    const int x = std::clamp(at - w / 2, border, std::max(border, output_w - w - border));
    const int y = std::max(border, bar.y - h - 3 * border);
    // The frame is filled first and the picture is drawn over it, leaving a border showing on each
    // side.
    fill(DONE_RGB, x - border, y - border, w + 2 * border, h + 2 * border);
    const SDL_Rect where{x, y, w, h};
    SDL_SetTextureScaleMode(display->preview.texture.get(), SDL_ScaleModeLinear);
    SDL_RenderCopy(display->renderer.get(), display->preview.texture.get(), nullptr, &where);
    // A thin mark where the pointer is, one border above and below the bar.
    fill(MARK_RGB, at, bar.y - border, border,
         static_cast<int>(BAR_HEIGHT_POINTS * scale) + 2 * border);
    draw_preview_label(timeline.texts.preview, x, y + h, w, scale);
}

// Past the bar's end, a small arrow beyond it: the run goes on where the bar
// does not.
void draw_past_end(const BarPlace& bar) {
    // A gap of half the bar's height, then columns that shrink towards a point. For a bar 4 high,
    // the columns are 8, 6, 4 and 2 pixels tall, each centred on the bar's middle.
    const int left = bar.x + bar.w + std::max(1, bar.h / 2);
    for (int column = 0; column < bar.h; ++column) {
        const int half = bar.h - column;
        fill(DONE_RGB, left + column, bar.y + bar.h / 2 - half, 1, 2 * half);
    }
}

// A clip's marks stand below the bar, in their own colour, with a line along
// its bottom edge between them where both are marked: a chapter's stand out
// above and below it.
void draw_clip(const TimelineModel& model, const BarPlace& bar) {
    // If several starts or ends are marked, the last of each sets the line's ends.
    std::optional<int> start;
    std::optional<int> end;
    for (const TimelineMark& mark : model.marks) {
        const int x = bar.x + share_of(mark.pass, model.length, bar.w);
        if (mark.kind == TimelineMarkKind::clip_start) {
            start = x;
        } else if (mark.kind == TimelineMarkKind::clip_end) {
            end = x;
        } else {
            continue;
        }
        // Each clip mark runs from the bar's top to one bar height below it; chapter marks start
        // half a bar above.
        fill(CLIP_RGB, x, bar.y, std::max(1, bar.h / 2), 2 * bar.h);
    }
    if (start && end) {
        // Min and abs let the end lie before the start; the +1 includes both ends.
        const int from = std::min(*start, *end);
        fill(CLIP_RGB, from, bar.y + bar.h, std::abs(*end - *start) + 1, std::max(1, bar.h / 2));
    }
}

// The bar in pixels: the track, the passes done, each chapter's mark, standing
// out above and below it, and the clip's.
void draw_bar(const TimelineModel& model, const BarPlace& bar) {
    // Drawn in this order, so the passes done cover the track, and the marks and the arrow cover
    // both.
    fill(TRACK_RGB, bar.x, bar.y, bar.w, bar.h);
    fill(DONE_RGB, bar.x, bar.y, share_of(model.passes, model.length, bar.w), bar.h);
    for (const TimelineMark& mark : model.marks) {
        if (mark.kind == TimelineMarkKind::chapter) {
            fill(MARK_RGB, bar.x + share_of(mark.pass, model.length, bar.w), bar.y - bar.h / 2,
                 std::max(1, bar.h / 2), 2 * bar.h);
        }
    }
    draw_clip(model, bar);
    if (model.past_end) {
        draw_past_end(bar);
    }
}

// The texts in their room between the buttons (in window points).
void draw_texts(const FaceTexts& texts, const ControlsLayout& room, int text_y, double scale) {
    // In very narrow windows the room would be negative, so it is counted as none.
    const int room_w = std::max(0, room.text_right - room.text_left);
    // The right text is picked by whether it fits at the font's own size; the zoom is then decided
    // on the texts actually drawn and multiplied by the whole pixels per point.
    const std::string_view right = strip_right_text(texts, room_w);
    const int zoom = strip_text_zoom(text_of(texts.position), right, room_w) *
                     std::max(1, static_cast<int>(scale));
    draw_text(display->texts[STRIP_LEFT], text_of(texts.position),
              static_cast<int>(room.text_left * scale), text_y, zoom, false);
    draw_text(display->texts[STRIP_RIGHT], right, static_cast<int>(room.text_right * scale), text_y,
              zoom, true);
}

}  // namespace

int strip_text_zoom(std::string_view left, std::string_view right, int width_points) {
    const std::size_t characters = left.size() + GAP_CHARACTERS + right.size();
    const auto large = static_cast<std::size_t>(STRIP_FONT_CELL * LARGE_ZOOM);
    // For 20 characters on the left and 30 on the right, 52 characters at 16 points each need 832
    // points of room to be drawn doubled.
    return characters * large <= static_cast<std::size_t>(width_points) ? LARGE_ZOOM : 1;
}

std::string_view strip_right_text(const FaceTexts& texts, int width_points) {
    const std::size_t characters = texts.position.size + GAP_CHARACTERS + texts.line.size;
    // Decided at the font's own size: a position of 10 characters and a line of 40 need 52 × 8 =
    // 416 points, else only the state is shown.
    const bool fits = characters * STRIP_FONT_CELL <= static_cast<std::size_t>(width_points);
    return fits ? text_of(texts.line) : text_of(texts.state);
}

int strip_band_points() { return is_fullscreen() ? 0 : TIMELINE_STRIP_POINTS; }

void draw_strip(const TimelineView& timeline, int width) {
    if (!timeline.shown) {
        return;
    }
    // All places are worked out in window points and then multiplied by the pixels per point.
    const double scale = pixels_per_point();
    const OutputSize points = window_points();
    const int strip_top = static_cast<int>((points.height - TIMELINE_STRIP_POINTS) * scale);
    // In fullscreen there is no band kept, so the picture under the strip is darkened first.
    if (strip_band_points() == 0) {
        fill_overlay(0, strip_top, width, static_cast<int>(points.height * scale) - strip_top);
    }
    const BarPlace in_points = bar_in_points(points.width, points.height);
    BarPlace bar;
    bar.x = static_cast<int>(in_points.x * scale);
    bar.y = static_cast<int>(in_points.y * scale);
    // The bar never runs past the output's right edge, and it is at least one pixel high.
    bar.w = std::min(width - bar.x, static_cast<int>(in_points.w * scale));
    bar.h = std::max(1, static_cast<int>(in_points.h * scale));
    draw_bar(timeline.model, bar);
    const int text_y =
        static_cast<int>((points.height - TIMELINE_STRIP_POINTS) * scale + TEXT_TOP_POINTS * scale);
    const ControlsLayout layout = controls_layout(points.width);
    draw_texts(timeline.texts, layout, text_y, scale);
    // The preview is drawn last, so it lies over the texts and the buttons.
    draw_controls(layout, timeline.controls, strip_top, scale);
    draw_preview(timeline, bar, scale);
}

// Takes window points. Over a hidden fullscreen strip it gives nothing. Horizontally it allows
// half a margin (6 points) beyond each end of the bar, where the clamped share reads as 0 or 1.
std::optional<double> display_timeline_at(std::int32_t x, std::int32_t y) {
    if (!display) {
        return std::nullopt;
    }
    const OutputSize points = window_points();
    const bool hidden = strip_band_points() == 0 && !display->strip_shown;
    if (hidden || y < points.height - TIMELINE_STRIP_POINTS || y >= points.height) {
        return std::nullopt;
    }
    const BarPlace bar = bar_in_points(points.width, points.height);
    if (x < bar.x - BAR_MARGIN_POINTS / 2 || x > bar.x + bar.w + BAR_MARGIN_POINTS / 2) {
        return std::nullopt;
    }
    return display_timeline_share(x);
}

// Any point of the strip's band counts, across the whole window width.
bool display_strip_at(std::int32_t x, std::int32_t y) {
    if (!display) {
        return false;
    }
    const OutputSize points = window_points();
    const bool hidden = strip_band_points() == 0 && !display->strip_shown;
    return !hidden && x >= 0 && x < points.width && y >= points.height - TIMELINE_STRIP_POINTS &&
           y < points.height;
}

// With the window 640 points wide, x 320 gives (320 − 12) / 616 = 0.5; values beyond the bar clamp
// to 0 or 1, and with no display it gives 0.
double display_timeline_share(std::int32_t x) {
    if (!display) {
        return 0.0;
    }
    const OutputSize points = window_points();
    const BarPlace bar = bar_in_points(points.width, points.height);
    return std::clamp(static_cast<double>(x - bar.x) / bar.w, 0.0, 1.0);
}

}  // namespace zephyra
