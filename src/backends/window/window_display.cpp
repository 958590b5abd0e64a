// SPDX-License-Identifier: GPL-2.0-or-later
// Presenting, step by step: the frame buffer is copied with the driver's cursor
// drawn into it, and enlarged on the processor to the letter-boxed rectangle by
// the chosen filter (view/picture_scale.h, the exports' own), straight into a
// locked streaming texture of the rectangle's size; the renderer only copies it
// to the window pixel for pixel. So the window shows exactly what the exports
// and the filter's tests compute, on every machine, and enlarging costs a few
// milliseconds of plain memory traffic a picture, a fraction of what a renderer
// without a graphics card (Mesa's llvmpipe) spent on it. Below the picture a
// strip holds the player's timeline, drawn with the renderer's rectangles and
// our console font; in fullscreen the picture takes the whole height and the
// strip, while it shows, lies over its bottom on a dark band. Rendering runs
// without vertical sync: the window back end decides when to present, at most
// at the display's refresh rate, so a fast pace is never held up by it.
#include "backends/window/window_display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backends/window/window_display_loss.h"
#include "platform/adapter_memory.h"
#include "platform/console_font.h"
#include "platform/palette.h"
#include "shared/frame_layout.h"
#include "shared/number_text.h"
#include "view/picture_scale.h"
#include "view/shades.h"

namespace zephyra {

namespace {

constexpr double FALLBACK_REFRESH_HZ = 60.0;
// The default window takes about this share of the desktop's height.
constexpr double DEFAULT_HEIGHT_SHARE = 0.75;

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
enum TextSlot : std::uint8_t { STRIP_LEFT, STRIP_RIGHT, PREVIEW_LABEL, TEXT_SLOTS };

// 640 x 200: the picture at the pass under the pointer, and the frame and colour
// it was made from, so that it is made again only when they change.
struct PreviewTexture {
    TexturePtr texture;
    FrameImage made{};
    int colour = -1;
};

struct Display {
    std::unique_ptr<SDL_Window, WindowDeleter> window;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
    // The picture as enlarged, the size of scale.picture, in a format the
    // renderer takes as it is.
    TexturePtr picture;
    Uint32 picture_format = SDL_PIXELFORMAT_ARGB8888;
    // The filter for the picture's area (width 0: none yet).
    PictureScale scale;
    // The colour of each coverage level, for the foreground colour `shades_for`.
    CoverageShades shades{};
    std::optional<Rgb> shades_for;
    // The frame buffer as last shown, with the driver's cursor drawn in.
    std::array<std::uint8_t, ADAPTER_MEMORY_BYTES> shown_frame{};
    // The strip's texts (left, right) and the preview's label as textures.
    std::array<TextTexture, TEXT_SLOTS> texts;
    // The start screen's rows of text.
    std::vector<TextTexture> menu_texts;
    // Whether the last picture showed the timeline.
    bool strip_shown = false;
    PreviewTexture preview;
    ScaleFilter filter = ScaleFilter::sharp;
    double refresh_hz = FALLBACK_REFRESH_HZ;
};

// The timeline's colours, from the adapter's palette.
constexpr Rgb TRACK_RGB = RGBI_PALETTE[8];
constexpr Rgb DONE_RGB = RGBI_PALETTE[7];
constexpr Rgb MARK_RGB = RGBI_PALETTE[14];
constexpr Rgb TEXT_RGB = RGBI_PALETTE[7];
constexpr Rgb WHITE_RGB = RGBI_PALETTE[15];
// The start screen's colours: its title, headings, notes.
constexpr Rgb TITLE_RGB = RGBI_PALETTE[14];
constexpr Rgb HEADING_RGB = RGBI_PALETTE[11];
constexpr Rgb NOTE_RGB = RGBI_PALETTE[12];
// The start screen's rows, in window points: at most this tall, and the margins.
constexpr int MENU_ROW_POINTS = 20;
constexpr int MENU_MARGIN_POINTS = 16;
// The band under the strip in fullscreen, where it lies over the picture.
constexpr Uint8 OVERLAY_ALPHA = 0xC0;
// The bar's place in the strip, in window points.
constexpr int BAR_MARGIN_POINTS = 12;
constexpr int BAR_TOP_POINTS = 4;
constexpr int BAR_HEIGHT_POINTS = 4;
constexpr int TEXT_TOP_POINTS = 12;

std::unique_ptr<Display> display;

bool is_fullscreen() {
    return (SDL_GetWindowFlags(display->window.get()) & SDL_WINDOW_FULLSCREEN) != 0;
}

// The band kept below the picture for the strip, in window points: none in
// fullscreen, where the strip lies over the picture when it shows.
int strip_band_points() { return is_fullscreen() ? 0 : TIMELINE_STRIP_POINTS; }

// The smallest window: the smallest that --window accepts, strip included. The
// host library keeps no smallest size for a fullscreen window, so it is set
// again whenever the window leaves fullscreen.
void keep_minimum_size() {
    SDL_SetWindowMinimumSize(display->window.get(), MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);
}

void default_window_size(const HostSettings& settings, int& width, int& height) {
    if (settings.window_width > 0) {
        width = settings.window_width;
        height = settings.window_height;
        return;
    }
    SDL_DisplayMode desktop{};
    height = MIN_WINDOW_HEIGHT;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        height = std::max(MIN_WINDOW_HEIGHT, static_cast<int>(desktop.h * DEFAULT_HEIGHT_SHARE));
    }
    width = std::max(MIN_WINDOW_WIDTH, height * 4 / 3);
    height += TIMELINE_STRIP_POINTS;
}

// The renderer only copies the finished picture. On X11 the host library's
// software renderer hands the window's pixels to the X server through shared
// memory (MIT-SHM), with or without a graphics card; by default it would route
// them through an OpenGL texture, which without a card (Mesa's llvmpipe) costs
// more processor time than all our own drawing. Elsewhere (Wayland, which has no
// such path and scales for high-DPI screens only through an accelerated
// renderer) an accelerated renderer comes first. SDL_RENDER_DRIVER and
// SDL_FRAMEBUFFER_ACCELERATION in the environment override both choices.
SDL_Renderer* make_renderer(SDL_Window* window) {
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool x11 = driver != nullptr && std::string_view(driver) == "x11";
    if (x11) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    const Uint32 first = x11 ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
    const Uint32 second = x11 ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, first);
    return renderer != nullptr ? renderer : SDL_CreateRenderer(window, -1, second);
}

// The picture's texture in a format the renderer takes as it is, where one of
// them keeps the packed 0x..RRGGBB pixels of our shades (XRGB first: the window's
// own on a 24-bit X display, so the copy is a plain one).
Uint32 picture_format(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
            if (info.texture_formats[i] == SDL_PIXELFORMAT_RGB888) {
                return SDL_PIXELFORMAT_RGB888;
            }
        }
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

// The filter planned for a picture area of this size, with its texture; a size
// the renderer cannot hold is planned smaller, and the renderer stretches it.
bool plan_picture(int width, int height) {
    SDL_Renderer* renderer = display->renderer.get();
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    int plan_w = info.max_texture_width > 0 ? std::min(width, info.max_texture_width) : width;
    int plan_h = info.max_texture_height > 0 ? std::min(height, info.max_texture_height) : height;
    for (;;) {
        display->scale = plan_picture_scale(plan_w, plan_h, display->filter);
        display->picture.reset(
            SDL_CreateTexture(renderer, display->picture_format, SDL_TEXTUREACCESS_STREAMING,
                              display->scale.picture.w, display->scale.picture.h));
        if (display->picture || plan_w <= PICTURE_WIDTH || plan_h <= PICTURE_HEIGHT) {
            break;
        }
        plan_w /= 2;
        plan_h /= 2;
    }
    // Kept as planned for the whole area, so that it is not planned again.
    display->scale.width = width;
    display->scale.height = height;
    if (!display->picture) {
        return false;
    }
    SDL_SetTextureBlendMode(display->picture.get(), SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(display->picture.get(), SDL_ScaleModeLinear);
    return true;
}

void draw_picture(const Rect& rect) {
    if (display->picture) {
        const SDL_Rect target{rect.x, rect.y, rect.w, rect.h};
        SDL_RenderCopy(display->renderer.get(), display->picture.get(), nullptr, &target);
    }
}

// The renderer's output in pixels.
struct OutputSize {
    int width = 0;
    int height = 0;
};
OutputSize output_size() {
    OutputSize size;
    SDL_GetRendererOutputSize(display->renderer.get(), &size.width, &size.height);
    return size;
}

// Points of the window to pixels of the renderer (more on a high-DPI screen).
double pixels_per_point() {
    int points_w = 0;
    int points_h = 0;
    SDL_GetWindowSize(display->window.get(), &points_w, &points_h);
    return points_h > 0 ? static_cast<double>(output_size().height) / points_h : 1.0;
}

void set_draw_colour(Rgb colour) {
    SDL_SetRenderDrawColor(display->renderer.get(), colour.r, colour.g, colour.b, 0xFF);
}

void fill(Rgb colour, int x, int y, int w, int h) {
    set_draw_colour(colour);
    const SDL_Rect rect{x, y, w, h};
    SDL_RenderFillRect(display->renderer.get(), &rect);
}

// The line of text as a texture, one 8 x 8 cell of our console font a character,
// in white (drawn in its colour by the renderer's colour modulation), made again
// only when the text changes.
SDL_Texture* text_texture(TextTexture& made, const std::string& text) {
    if (made.texture && made.made == text) {
        return made.texture.get();
    }
    constexpr int CELL = STRIP_FONT_CELL;
    const int width = std::max<int>(1, static_cast<int>(text.size()) * CELL);
    std::vector<std::uint32_t> cells(static_cast<std::size_t>(width * CELL), 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto& glyph = glyph_for(static_cast<std::uint8_t>(text[i]));
        for (int row = 0; row < CELL; ++row) {
            for (int column = 0; column < CELL; ++column) {
                if (((glyph[static_cast<std::size_t>(row)] << column) & 0x80) != 0) {
                    cells[static_cast<std::size_t>(row * width) + i * CELL +
                          static_cast<std::size_t>(column)] = argb(WHITE_RGB);
                }
            }
        }
    }
    made.texture.reset(SDL_CreateTexture(display->renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STATIC, width, CELL));
    if (made.texture) {
        SDL_SetTextureBlendMode(made.texture.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(made.texture.get(), SDL_ScaleModeNearest);
        SDL_UpdateTexture(made.texture.get(), nullptr, cells.data(),
                          width * static_cast<int>(sizeof(std::uint32_t)));
    }
    made.made = text;
    return made.texture.get();
}

// Draws a line of text `zoom` times the font's size with its top left corner at
// (x, y), or with its top right corner there when `from_right`.
void draw_text(TextTexture& made, const std::string& text, int x, int y, int zoom, bool from_right,
               Rgb colour = TEXT_RGB) {
    if (text.empty()) {
        return;
    }
    SDL_Texture* texture = text_texture(made, text);
    if (texture == nullptr) {
        return;
    }
    SDL_SetTextureColorMod(texture, colour.r, colour.g, colour.b);
    int text_w = 0;
    int text_h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &text_w, &text_h);
    const SDL_Rect where{from_right ? x - text_w * zoom : x, y, text_w * zoom, text_h * zoom};
    SDL_RenderCopy(display->renderer.get(), texture, nullptr, &where);
}

struct BarPlace {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// The bar in window points, for a window of this size.
BarPlace bar_in_points(int width, int height) {
    const int strip_top = height - TIMELINE_STRIP_POINTS;
    return BarPlace{BAR_MARGIN_POINTS, strip_top + BAR_TOP_POINTS,
                    std::max(1, width - 2 * BAR_MARGIN_POINTS), BAR_HEIGHT_POINTS};
}

int share_of(std::uint64_t part, std::uint64_t whole, int span) {
    if (whole == 0) {
        return 0;
    }
    const double share = std::min(1.0, static_cast<double>(part) / static_cast<double>(whole));
    return static_cast<int>(share * span);
}

// The pass under the pointer, on a band along the preview's bottom edge.
void draw_preview_label(std::uint64_t pass, int x, int bottom, int w, double scale) {
    const int zoom = std::max(1, static_cast<int>(scale));
    const int band = (STRIP_FONT_CELL + 4) * zoom;
    SDL_SetRenderDrawBlendMode(display->renderer.get(), SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(display->renderer.get(), BACKGROUND_RGB.r, BACKGROUND_RGB.g,
                           BACKGROUND_RGB.b, OVERLAY_ALPHA);
    const SDL_Rect under{x, bottom - band, w, band};
    SDL_RenderFillRect(display->renderer.get(), &under);
    SDL_SetRenderDrawBlendMode(display->renderer.get(), SDL_BLENDMODE_NONE);
    draw_text(display->texts[PREVIEW_LABEL], "pass " + with_thousands(pass), x + 2 * zoom,
              bottom - band + 2 * zoom, zoom, false);
}

// The picture at the pass under the pointer, above the bar where the pointer
// rests: a small 4:3 rendering with a frame, kept inside the window.
void draw_preview(const TimelineView& timeline, int bar_x, int bar_y, int bar_w, double scale) {
    if (!timeline.hover_pass || timeline.preview == nullptr || timeline.length == 0) {
        return;
    }
    PreviewTexture& preview = display->preview;
    const bool fresh = !preview.texture;
    if (fresh) {
        preview.texture.reset(SDL_CreateTexture(display->renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                                SDL_TEXTUREACCESS_STREAMING, PICTURE_WIDTH,
                                                PICTURE_HEIGHT));
        if (!preview.texture) {
            return;
        }
    }
    if (fresh || preview.colour != timeline.preview_colour || preview.made != *timeline.preview) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(PICTURE_WIDTH) * PICTURE_HEIGHT);
        compose_picture(*timeline.preview, foreground_rgb(timeline.preview_colour), CursorView{},
                        pixels);
        SDL_UpdateTexture(preview.texture.get(), nullptr, pixels.data(),
                          PICTURE_WIDTH * static_cast<int>(sizeof(std::uint32_t)));
        preview.made = *timeline.preview;
        preview.colour = timeline.preview_colour;
    }
    const int w = static_cast<int>(PREVIEW_WIDTH_POINTS * scale);
    const int h = static_cast<int>(PREVIEW_HEIGHT_POINTS * scale);
    const int border = std::max(1, static_cast<int>(scale));
    const int output_w = output_size().width;
    const int at = bar_x + share_of(*timeline.hover_pass, timeline.length, bar_w);
    const int x = std::clamp(at - w / 2, border, std::max(border, output_w - w - border));
    const int y = std::max(border, bar_y - h - 3 * border);
    fill(DONE_RGB, x - border, y - border, w + 2 * border, h + 2 * border);
    const SDL_Rect where{x, y, w, h};
    SDL_SetTextureScaleMode(preview.texture.get(), SDL_ScaleModeLinear);
    SDL_RenderCopy(display->renderer.get(), preview.texture.get(), nullptr, &where);
    fill(MARK_RGB, at, bar_y - border, border,
         static_cast<int>(BAR_HEIGHT_POINTS * scale) + 2 * border);
    draw_preview_label(*timeline.hover_pass, x, y + h, w, scale);
}

void draw_timeline(const TimelineView& timeline, int width) {
    if (!timeline.shown) {
        return;
    }
    const double scale = pixels_per_point();
    int points_w = 0;
    int points_h = 0;
    SDL_GetWindowSize(display->window.get(), &points_w, &points_h);
    const BarPlace bar = bar_in_points(points_w, points_h);
    if (strip_band_points() == 0) {
        const int strip_top = static_cast<int>((points_h - TIMELINE_STRIP_POINTS) * scale);
        SDL_SetRenderDrawBlendMode(display->renderer.get(), SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(display->renderer.get(), BACKGROUND_RGB.r, BACKGROUND_RGB.g,
                               BACKGROUND_RGB.b, OVERLAY_ALPHA);
        const SDL_Rect band{0, strip_top, width, static_cast<int>(points_h * scale) - strip_top};
        SDL_RenderFillRect(display->renderer.get(), &band);
        SDL_SetRenderDrawBlendMode(display->renderer.get(), SDL_BLENDMODE_NONE);
    }
    const int x = static_cast<int>(bar.x * scale);
    const int y = static_cast<int>(bar.y * scale);
    const int w = std::min(width - x, static_cast<int>(bar.w * scale));
    const int h = std::max(1, static_cast<int>(bar.h * scale));
    fill(TRACK_RGB, x, y, w, h);
    fill(DONE_RGB, x, y, share_of(timeline.passes, timeline.length, w), h);
    if (timeline.replay_passes > 0 && timeline.replay_passes < timeline.length) {
        fill(MARK_RGB, x + share_of(timeline.replay_passes, timeline.length, w), y - h / 2,
             std::max(1, h / 2), 2 * h);
    }
    const int zoom = strip_text_zoom(timeline.text, w) * std::max(1, static_cast<int>(scale));
    const int text_y =
        static_cast<int>((points_h - TIMELINE_STRIP_POINTS) * scale + TEXT_TOP_POINTS * scale);
    draw_text(display->texts[STRIP_LEFT], timeline.text.left, x, text_y, zoom, false);
    draw_text(display->texts[STRIP_RIGHT], timeline.text.right, x + w, text_y, zoom, true);
    draw_preview(timeline, x, y, w, scale);
}

// The picture's area in the renderer's output: all of it but the strip's band.
int picture_area_height(int height) {
    const int strip = static_cast<int>(strip_band_points() * pixels_per_point());
    return std::max(1, height - strip);
}

// Enlarges the picture's frame, with its cursor drawn in, into the picture's
// texture, for a picture area of this size.
void update_picture(const ShownPicture& picture, int area_w, int area_h) {
    if (display->scale.width != area_w || display->scale.height != area_h || !display->picture) {
        if (!plan_picture(area_w, area_h)) {
            return;
        }
    }
    const Rgb foreground = foreground_rgb(picture.colour);
    if (display->shades_for != foreground) {
        const ShadeTable shades = shade_table(foreground);
        std::transform(shades.begin(), shades.end(), display->shades.begin(), argb);
        display->shades_for = foreground;
    }
    display->shown_frame = picture.memory;
    overlay_cursor(display->shown_frame, cursor_of(picture));
    void* memory = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(display->picture.get(), nullptr, &memory, &pitch) != 0) {
        return;
    }
    const auto row_pixels = static_cast<std::size_t>(pitch) / sizeof(std::uint32_t);
    const auto rows = static_cast<std::size_t>(display->scale.picture.h);
    render_picture_shades(
        display->scale, display->shown_frame, display->shades,
        std::span<std::uint32_t>(static_cast<std::uint32_t*>(memory), row_pixels * rows),
        row_pixels);
    SDL_UnlockTexture(display->picture.get());
}

// Where no window manager runs yet, the host library marks its windows as
// transient for the root window (its fallback for asking for a border), which
// tools and window managers started later take for a dialog's mark. Zephyra's
// window is a main window.
void mark_as_main_window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        XDeleteProperty(info.info.x11.display, info.info.x11.window, XA_WM_TRANSIENT_FOR);
        XFlush(info.info.x11.display);
    }
}

// A window icon of our own: a small screen with a stroke, a box and a circle
// drawn in the adapter's colours.
void set_window_icon(SDL_Window* window) {
    const std::vector<std::uint32_t> icon = window_icon_pixels();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(icon.data()), WINDOW_ICON_SIZE, WINDOW_ICON_SIZE, 32,
        WINDOW_ICON_SIZE * static_cast<int>(sizeof(std::uint32_t)), SDL_PIXELFORMAT_ARGB8888);
    if (surface != nullptr) {
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }
}

}  // namespace

bool display_open(const HostSettings& settings, const std::string& title, std::string& reason) {
    display_close();
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    int width = 0;
    int height = 0;
    default_window_size(settings, width, height);
    // Hidden until it has its title, icon and smallest size, so that the desktop
    // never shows it without them.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (settings.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    auto opened = std::make_unique<Display>();
    opened->filter = settings.filter;
    opened->window.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, flags));
    if (!opened->window) {
        reason = SDL_GetError();
        return false;
    }
    set_window_icon(opened->window.get());
    opened->renderer.reset(make_renderer(opened->window.get()));
    if (!opened->renderer) {
        reason = SDL_GetError();
        return false;
    }
    SDL_DisplayMode mode{};
    const int index = SDL_GetWindowDisplayIndex(opened->window.get());
    if (SDL_GetCurrentDisplayMode(index < 0 ? 0 : index, &mode) == 0 && mode.refresh_rate > 0) {
        opened->refresh_hz = mode.refresh_rate;
    }
    opened->picture_format = picture_format(opened->renderer.get());
    display = std::move(opened);
    SDL_ShowWindow(display->window.get());
    // Set once shown: showing the window hands the desktop fresh size hints.
    keep_minimum_size();
    mark_as_main_window(display->window.get());
    watch_display_connection(display->window.get());
    return true;
}

void display_close() { display.reset(); }

void display_abandon() {
    if (!display) {
        return;
    }
    // Destroying the window waits for the server to confirm it, which a dead
    // connection never does; the host's objects are left to the process's end.
    for (TextTexture& text : display->texts) {
        static_cast<void>(text.texture.release());
    }
    for (TextTexture& text : display->menu_texts) {
        static_cast<void>(text.texture.release());
    }
    static_cast<void>(display->preview.texture.release());
    static_cast<void>(display->picture.release());
    static_cast<void>(display->renderer.release());
    static_cast<void>(display->window.release());
    display.reset();
}

bool display_is_open() { return display != nullptr; }

void display_present(const ShownPicture* shown, const TimelineView& timeline) {
    if (!display) {
        return;
    }
    const auto [width, height] = output_size();
    const int area_height = picture_area_height(height);
    if (shown != nullptr) {
        update_picture(*shown, width, area_height);
    }
    // The picture covers its rectangle; only the rest of the window is cleared,
    // which on a renderer without a graphics card saves filling it twice.
    const Rect picture = letterbox(width, area_height);
    fill(BACKGROUND_RGB, 0, 0, width, picture.y);
    fill(BACKGROUND_RGB, 0, picture.y, picture.x, picture.h);
    fill(BACKGROUND_RGB, picture.x + picture.w, picture.y, width - picture.x - picture.w,
         picture.h);
    fill(BACKGROUND_RGB, 0, picture.y + picture.h, width, height - picture.y - picture.h);
    draw_picture(picture);
    draw_timeline(timeline, width);
    display->strip_shown = timeline.shown;
    SDL_RenderPresent(display->renderer.get());
}

std::optional<double> display_timeline_at(std::int32_t x, std::int32_t y) {
    if (!display) {
        return std::nullopt;
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(display->window.get(), &width, &height);
    const bool hidden = strip_band_points() == 0 && !display->strip_shown;
    if (hidden || y < height - TIMELINE_STRIP_POINTS || y >= height) {
        return std::nullopt;
    }
    const BarPlace bar = bar_in_points(width, height);
    if (x < bar.x - BAR_MARGIN_POINTS / 2 || x > bar.x + bar.w + BAR_MARGIN_POINTS / 2) {
        return std::nullopt;
    }
    return display_timeline_share(x);
}

namespace {

struct MenuLayout {
    int row_points = MENU_ROW_POINTS;
    int zoom = 2;  // of the font, in points
    int columns = 0;
};

// The rows as tall as fits the window, the font halved where rows of twice its
// size do not fit.
MenuLayout menu_layout(std::size_t rows) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(display->window.get(), &width, &height);
    MenuLayout layout;
    const int room = std::max(1, height - 2 * MENU_MARGIN_POINTS);
    layout.row_points =
        std::clamp(room / std::max<int>(1, static_cast<int>(rows)), 1, MENU_ROW_POINTS);
    layout.zoom = layout.row_points >= 2 * STRIP_FONT_CELL + 2 ? 2 : 1;
    layout.columns =
        std::max(4, (width - 2 * MENU_MARGIN_POINTS) / (STRIP_FONT_CELL * layout.zoom));
    return layout;
}

// A text longer than the row keeps its end (a path's file name), after "...".
std::string fitted(const std::string& text, int columns) {
    const auto room = static_cast<std::size_t>(columns);
    if (text.size() <= room) {
        return text;
    }
    return "..." + text.substr(text.size() - (room - 3));
}

Rgb menu_colour(const MenuRow& row) {
    switch (row.kind) {
        case MenuRow::Kind::title: return TITLE_RGB;
        case MenuRow::Kind::heading: return HEADING_RGB;
        case MenuRow::Kind::note: return NOTE_RGB;
        case MenuRow::Kind::choice: return row.selected ? WHITE_RGB : TEXT_RGB;
        case MenuRow::Kind::text: return TEXT_RGB;
    }
    return TEXT_RGB;
}

}  // namespace

void display_present_menu(std::span<const MenuRow> rows) {
    if (!display) {
        return;
    }
    const auto [width, height] = output_size();
    fill(BACKGROUND_RGB, 0, 0, width, height);
    const double scale = pixels_per_point();
    const MenuLayout layout = menu_layout(rows.size());
    display->menu_texts.resize(rows.size());
    const int zoom = std::max(1, static_cast<int>(layout.zoom * scale));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MenuRow& row = rows[i];
        const int top = MENU_MARGIN_POINTS + static_cast<int>(i) * layout.row_points;
        if (row.selected) {
            fill(TRACK_RGB, static_cast<int>((MENU_MARGIN_POINTS / 2) * scale),
                 static_cast<int>(top * scale),
                 width - static_cast<int>(MENU_MARGIN_POINTS * scale),
                 static_cast<int>(layout.row_points * scale));
        }
        const int text_top = top + (layout.row_points - STRIP_FONT_CELL * layout.zoom) / 2;
        draw_text(display->menu_texts[i], fitted(row.text, layout.columns),
                  static_cast<int>(MENU_MARGIN_POINTS * scale), static_cast<int>(text_top * scale),
                  zoom, false, menu_colour(row));
    }
    SDL_RenderPresent(display->renderer.get());
}

std::optional<std::size_t> display_menu_row_at(std::int32_t y, std::size_t rows) {
    if (!display || y < MENU_MARGIN_POINTS) {
        return std::nullopt;
    }
    const MenuLayout layout = menu_layout(rows);
    const auto row = static_cast<std::size_t>((y - MENU_MARGIN_POINTS) / layout.row_points);
    return row < rows ? std::optional<std::size_t>(row) : std::nullopt;
}

double display_timeline_share(std::int32_t x) {
    if (!display) {
        return 0.0;
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(display->window.get(), &width, &height);
    const BarPlace bar = bar_in_points(width, height);
    return std::clamp(static_cast<double>(x - bar.x) / bar.w, 0.0, 1.0);
}

double display_refresh_hz() { return display ? display->refresh_hz : FALLBACK_REFRESH_HZ; }

void display_toggle_fullscreen() {
    if (!display) {
        return;
    }
    SDL_Window* window = display->window.get();
    const bool fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (fullscreen) {
        keep_minimum_size();
    }
    mark_as_main_window(window);
}

bool display_is_fullscreen() { return display && is_fullscreen(); }

bool display_has_pointer() { return display && SDL_GetMouseFocus() == display->window.get(); }

void display_set_title(const std::string& title) {
    if (display) {
        SDL_SetWindowTitle(display->window.get(), title.c_str());
    }
}

Rect display_picture_in_window() {
    if (!display) {
        return Rect{};
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(display->window.get(), &width, &height);
    return letterbox(width, std::max(1, height - strip_band_points()));
}

void display_textures_lost() {
    if (display) {
        display->picture.reset();
        for (TextTexture& text : display->texts) {
            text.texture.reset();
        }
        display->menu_texts.clear();
        display->preview.texture.reset();
    }
}

std::string display_parent_handle() {
    if (!display) {
        return "";
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(display->window.get(), &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11) {
        return "";
    }
    std::array<char, 32> handle{};
    std::snprintf(handle.data(), handle.size(), "x11:%lx", info.info.x11.window);
    return handle.data();
}

std::uint32_t display_window_id() { return display ? SDL_GetWindowID(display->window.get()) : 0; }

}  // namespace zephyra
