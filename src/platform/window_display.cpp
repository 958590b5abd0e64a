// Presenting, step by step: the frame buffer is composed into a 640 x 200
// texture with the cursor over it; the sharp filter copies that with hard pixels
// into a target texture enlarged by whole numbers across and down, and the last
// copy to the letter-boxed rectangle smooths only the remaining fraction; the
// nearest filter copies straight to the rectangle with hard pixels. Rendering
// runs without vertical sync: the window back end decides when to present, at
// most at the display's refresh rate, so a fast pace is never held up by it.
#include "platform/window_display.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <memory>

#include "platform/adapter_memory.h"
#include "platform/palette.h"
#include "platform/video.h"
#include "shared/frame_layout.h"

namespace zephyra {

namespace {

// Used when the current display mode cannot be read or reports a refresh rate of 0, and by
// display_refresh_hz while no window is open.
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

// Members are destroyed in reverse order, so the textures go first, then the renderer, then the
// window, which keeps each SDL object alive while the objects made from it are destroyed.
struct Display {
    std::unique_ptr<SDL_Window, WindowDeleter> window;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
    TexturePtr picture;         // 640 x 200, as composed
    TexturePtr enlarged;        // the sharp filter's whole-number enlargement
    // enlarged_texture compares this with the wanted scale to decide whether `enlarged` can be
    // reused.
    Prescale enlarged_scale{};  // the enlargement `enlarged` was made for
    ScaleFilter filter = ScaleFilter::sharp;
    double refresh_hz = FALLBACK_REFRESH_HZ;
};

// Null while no window is open; every public function below checks it first.
std::unique_ptr<Display> display;
// ARGB pixels filled by compose_picture and uploaded with a row pitch of PICTURE_WIDTH times 4
// bytes.
std::array<std::uint32_t, static_cast<std::size_t>(PICTURE_WIDTH* PICTURE_HEIGHT)> pixels{};

// A positive configured width takes the configured height as it stands. Otherwise the height is
// 75% of the desktop's, at least MIN_WINDOW_HEIGHT, and the width is 4:3 of it. For example, a
// 1080-pixel-high desktop gives 810 by 1080, unless the minimums are larger.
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
}

// An accelerated renderer with render-target support is tried first; if it cannot be made, a
// software renderer is used.
SDL_Renderer* make_renderer(SDL_Window* window) {
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    return renderer;
}

// Nearest scaling keeps hard pixels both in the direct copy and in the copy into the enlarged
// target. Dropping `enlarged` makes the next sharp draw recreate it on the current renderer, which
// matters after a device reset.
bool make_picture_texture(std::string& reason) {
    display->picture.reset(SDL_CreateTexture(display->renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STREAMING, PICTURE_WIDTH,
                                             PICTURE_HEIGHT));
    if (!display->picture) {
        reason = SDL_GetError();
        return false;
    }
    SDL_SetTextureScaleMode(display->picture.get(), SDL_ScaleModeNearest);
    display->enlarged.reset();
    return true;
}

// The whole-number enlargement for this rectangle, made when the size changes.
SDL_Texture* enlarged_texture(const Prescale& scale) {
    // The texture is reused only when it exists and both whole-number factors match.
    if (display->enlarged && scale.x == display->enlarged_scale.x &&
        scale.y == display->enlarged_scale.y) {
        return display->enlarged.get();
    }
    display->enlarged.reset(SDL_CreateTexture(display->renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                              SDL_TEXTUREACCESS_TARGET, PICTURE_WIDTH * scale.x,
                                              PICTURE_HEIGHT * scale.y));
    // The scale is recorded even if creation failed; the null check above then forces another
    // attempt on the next call.
    display->enlarged_scale = scale;
    if (display->enlarged) {
        // Linear scaling here is what smooths the remaining fractional step to the letter-boxed
        // rectangle.
        SDL_SetTextureScaleMode(display->enlarged.get(), SDL_ScaleModeLinear);
    }
    return display->enlarged.get();
}

void draw_picture(const Rect& rect) {
    SDL_Renderer* renderer = display->renderer.get();
    const SDL_Rect target{rect.x, rect.y, rect.w, rect.h};
    SDL_Texture* enlarged = nullptr;
    if (display->filter == ScaleFilter::sharp) {
        enlarged = enlarged_texture(prescale_for(rect));
    }
    // If there is no enlarged texture or it cannot become the render target, drawing falls through
    // to a direct nearest copy.
    if (enlarged != nullptr && SDL_SetRenderTarget(renderer, enlarged) == 0) {
        SDL_RenderCopy(renderer, display->picture.get(), nullptr, nullptr);
        // Rendering has to return to the window before the enlarged texture is copied out to it.
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_RenderCopy(renderer, enlarged, nullptr, &target);
        return;
    }
    SDL_RenderCopy(renderer, display->picture.get(), nullptr, &target);
}

}  // namespace

bool display_open(const HostSettings& settings, std::string& reason) {
    // Reopening first closes any earlier window, so only one exists at a time.
    display_close();
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    int width = 0;
    int height = 0;
    default_window_size(settings, width, height);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    // The display is built locally, so an early return frees the window and renderer made so far.
    auto opened = std::make_unique<Display>();
    opened->filter = settings.filter;
    opened->window.reset(SDL_CreateWindow("Zephyra", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, flags));
    if (!opened->window) {
        reason = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(opened->window.get(), MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);
    opened->renderer.reset(make_renderer(opened->window.get()));
    if (!opened->renderer) {
        reason = SDL_GetError();
        return false;
    }
    SDL_DisplayMode mode{};
    const int index = SDL_GetWindowDisplayIndex(opened->window.get());
    // A negative display index falls back to display 0. A refresh rate of 0 keeps the fallback.
    if (SDL_GetCurrentDisplayMode(index < 0 ? 0 : index, &mode) == 0 && mode.refresh_rate > 0) {
        opened->refresh_hz = mode.refresh_rate;
    }
    // The display must be installed before make_picture_texture, which works through the global.
    display = std::move(opened);
    if (!make_picture_texture(reason)) {
        display.reset();
        return false;
    }
    // The host pointer stays hidden while the window is open; display_close shows it again only if
    // a window was open.
    SDL_ShowCursor(SDL_DISABLE);
    return true;
}

void display_close() {
    if (display) {
        SDL_ShowCursor(SDL_ENABLE);
    }
    display.reset();
}

bool display_is_open() { return display != nullptr; }

void display_present(const CursorView& cursor) {
    if (!display) {
        return;
    }
    // Each call recomposes the whole picture, uploads it, clears to the background colour, draws
    // the letter-boxed picture and presents.
    compose_picture(adapter_memory, foreground_rgb(selected_foreground_colour()), cursor, pixels);
    SDL_UpdateTexture(display->picture.get(), nullptr, pixels.data(),
                      PICTURE_WIDTH * static_cast<int>(sizeof(std::uint32_t)));
    SDL_Renderer* renderer = display->renderer.get();
    int width = 0;
    int height = 0;
    // The renderer's output size is in pixels, which can differ from the window size under high
    // DPI.
    SDL_GetRendererOutputSize(renderer, &width, &height);
    SDL_SetRenderDrawColor(renderer, BACKGROUND_RGB.r, BACKGROUND_RGB.g, BACKGROUND_RGB.b, 0xFF);
    SDL_RenderClear(renderer);
    draw_picture(letterbox(width, height));
    SDL_RenderPresent(renderer);
}

double display_refresh_hz() { return display ? display->refresh_hz : FALLBACK_REFRESH_HZ; }

void display_toggle_fullscreen() {
    if (!display) {
        return;
    }
    SDL_Window* window = display->window.get();
    // Any fullscreen flag counts as fullscreen and switches back to windowed; otherwise the
    // desktop fullscreen mode is used.
    const bool fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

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
    // Window size rather than renderer output size, to match the units of mouse motion.
    SDL_GetWindowSize(display->window.get(), &width, &height);
    return letterbox(width, height);
}

void display_textures_lost() {
    if (display) {
        std::string reason;
        // The reason is discarded; if creation fails, the picture texture stays null.
        make_picture_texture(reason);
    }
}

// Returns 0 when no window is open.
std::uint32_t display_window_id() { return display ? SDL_GetWindowID(display->window.get()) : 0; }

}  // namespace zephyra
