#include "paclook_view/view_window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "paclook_view/view_keyboard.h"

namespace view {

namespace {

constexpr Uint32 flash_ms = 250;

std::string flashed(const std::string& title) { return "\xE2\x99\xAA " + title + " \xE2\x99\xAA"; }

int shown_height(int width, int height, bool square_pixels) {
    return square_pixels ? height : width * 3 / 4;
}

// The drivers that put a window where a person sees it; SDL would otherwise fall back to
// an invisible offscreen one.
bool open_display(std::string& error) {
    if (std::getenv("SDL_VIDEODRIVER")) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        error = SDL_GetError();
        return false;
    }
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (!std::strcmp(name, "offscreen") || !std::strcmp(name, "dummy") ||
            !std::strcmp(name, "evdev"))
            continue;
        // Without its variable a display client can only fail, and some say so on stderr.
        if (!std::strcmp(name, "wayland") && !std::getenv("WAYLAND_DISPLAY")) continue;
        if (!std::strcmp(name, "x11") && !std::getenv("DISPLAY")) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, name);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    }
    error = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")
                ? "the display cannot be opened"
                : "DISPLAY is not set";
    return false;
}

}  // namespace

png::RgbImage scaled(const sim::Picture& picture, int scale, bool square_pixels) {
    png::RgbImage out;
    out.width = picture.width * scale;
    out.height = shown_height(picture.width, picture.height, square_pixels) * scale;
    out.rgb.resize((size_t)out.width * out.height * 3);
    uint8_t* to = out.rgb.data();
    for (int y = 0; y < out.height; ++y) {
        const uint8_t* row = picture.at(0, (int)((int64_t)y * picture.height / out.height));
        for (int x = 0; x < picture.width; ++x, row += 3)
            for (int k = 0; k < scale; ++k, to += 3) std::memcpy(to, row, 3);
    }
    return out;
}

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
    if (!open_display(error)) return nullptr;
    SDL_Rect desk{0, 0, 640, 480};
    SDL_GetDisplayUsableBounds(0, &desk);
    WindowOptions chosen = options;
    if (chosen.scale == 0) chosen.scale = std::max(1, std::min(desk.w / 640, desk.h / 480));
    // Sized for a 480-line screen, which both layouts are at 4:3; square pixels may shrink it.
    int w = 640 * chosen.scale, h = 480 * chosen.scale;
    SDL_Window* window = SDL_CreateWindow("paclook-view", desk.x + std::max(0, (desk.w - w) / 2),
                                          desk.y + std::max(0, (desk.h - h) / 2), w, h, 0);
    if (!window) {
        error = SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(chosen, window));
}

Window::~Window() { SDL_DestroyWindow(window_); }

void Window::show(const sim::Picture& picture) {
    int previous_w = shown_.width, previous_h = shown_.height;
    shown_ = scaled(picture, options_.scale, options_.square_pixels);
    if (shown_.width != previous_w || shown_.height != previous_h) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w != shown_.width || h != shown_.height)
            SDL_SetWindowSize(window_, shown_.width, shown_.height);
    }
    put_on_screen();
}

void Window::put_on_screen() {
    SDL_Surface* screen = SDL_GetWindowSurface(window_);
    if (!screen || shown_.width == 0) return;
    SDL_Surface* image =
        SDL_CreateRGBSurfaceWithFormatFrom(shown_.rgb.data(), shown_.width, shown_.height, 24,
                                           shown_.width * 3, SDL_PIXELFORMAT_RGB24);
    if (!image) return;
    SDL_BlitSurface(image, nullptr, screen, nullptr);
    SDL_FreeSurface(image);
    SDL_UpdateWindowSurface(window_);
}

void Window::set_title(const std::string& utf8) {
    if (utf8 == title_) return;
    title_ = utf8;
    SDL_SetWindowTitle(window_, flash_ends_ ? flashed(title_).c_str() : title_.c_str());
}

void Window::flash_title() {
    SDL_SetWindowTitle(window_, flashed(title_).c_str());
    SDL_FlashWindow(window_, SDL_FLASH_BRIEFLY);
    flash_ends_ = std::max<Uint32>(SDL_GetTicks() + flash_ms, 1);
}

void Window::events(std::string& keys, bool& close_asked, int wait_ms) {
    SDL_Event event;
    if (flash_ends_)
        wait_ms =
            std::min<int>(wait_ms, (int)std::max<Sint64>((Sint64)flash_ends_ - SDL_GetTicks(), 0));
    if (wait_ms > 0 ? SDL_WaitEventTimeout(&event, wait_ms) : SDL_PollEvent(&event)) {
        handle(event, keys, close_asked);
        while (SDL_PollEvent(&event)) handle(event, keys, close_asked);
    }
    if (flash_ends_ && SDL_TICKS_PASSED(SDL_GetTicks(), flash_ends_)) {
        flash_ends_ = 0;
        SDL_SetWindowTitle(window_, title_.c_str());
    }
}

void Window::handle(const SDL_Event& event, std::string& keys, bool& close_asked) {
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
        close_asked = true;
        return;
    }
    if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
        put_on_screen();
        return;
    }
    keys += pc98_keys(event);
}

}  // namespace view
