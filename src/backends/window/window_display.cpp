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
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backends/window/window_canvas.h"
#include "backends/window/window_display_loss.h"
#include "shared/frame_layout.h"
#include "view/picture.h"
#include "view/picture_scale.h"

namespace zephyra {

namespace {

// The default window takes about this share of the desktop's height.
constexpr double DEFAULT_HEIGHT_SHARE = 0.75;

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

// The picture's area in the renderer's output: all of it but the strip's band.
int picture_area_height(int height) {
    const int strip = static_cast<int>(strip_band_points() * pixels_per_point());
    return std::max(1, height - strip);
}

// Enlarges the picture's frame, with its cursor drawn in, into the picture's
// texture, for a picture area of this size: when it changed, and whenever the
// area's size did (the filter is planned again) or the texture was lost.
void update_picture(const PictureView& picture, int area_w, int area_h) {
    const bool replan =
        display->scale.width != area_w || display->scale.height != area_h || !display->picture;
    if (replan && !plan_picture(area_w, area_h)) {
        return;
    }
    if (!replan && !picture.changed) {
        return;
    }
    if (display->shades_for != picture.foreground) {
        std::transform(picture.shades->begin(), picture.shades->end(), display->shades.begin(),
                       argb);
        display->shades_for = picture.foreground;
    }
    void* memory = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(display->picture.get(), nullptr, &memory, &pitch) != 0) {
        return;
    }
    const auto row_pixels = static_cast<std::size_t>(pitch) / sizeof(std::uint32_t);
    const auto rows = static_cast<std::size_t>(display->scale.picture.h);
    render_picture_shades(
        display->scale, picture.frame(), display->shades,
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

void display_draw(const PictureView* picture, const TimelineView& timeline,
                  std::span<const MenuRow> over) {
    if (!display) {
        return;
    }
    const auto [width, height] = output_size();
    const int area_height = picture_area_height(height);
    if (picture != nullptr) {
        update_picture(*picture, width, area_height);
    }
    // The picture covers its rectangle; only the rest of the window is cleared,
    // which on a renderer without a graphics card saves filling it twice.
    const Rect rect = letterbox(width, area_height);
    fill(BACKGROUND_RGB, 0, 0, width, rect.y);
    fill(BACKGROUND_RGB, 0, rect.y, rect.x, rect.h);
    fill(BACKGROUND_RGB, rect.x + rect.w, rect.y, width - rect.x - rect.w, rect.h);
    fill(BACKGROUND_RGB, 0, rect.y + rect.h, width, height - rect.y - rect.h);
    draw_picture(rect);
    draw_strip(timeline, width);
    display->strip_shown = timeline.shown;
    if (!over.empty()) {
        display_draw_menu_over(over);
    }
    SDL_RenderPresent(display->renderer.get());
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
