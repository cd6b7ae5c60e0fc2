#include "paclook_view/view_window.h"

#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "paclook_view/view_font.h"
#include "paclook_view/view_overview.h"

namespace view {

namespace {

constexpr Uint32 flash_ms = 250;

std::string flashed(const std::string& title) { return "\xE2\x99\xAA " + title + " \xE2\x99\xAA"; }

int shown_height(int width, int height, bool square_pixels) {
    return square_pixels ? height : width * 3 / 4;
}

// Before paclook draws anything: the monitor's black 640 x 480.
sim::Picture black_screen() {
    sim::Picture p;
    p.width = 640;
    p.height = 480;
    p.rgb.assign((size_t)p.width * p.height * 3, 0);
    return p;
}

// The drivers that put a window where a person sees it; SDL would otherwise fall back to
// an invisible offscreen one.
bool open_display(std::string& error) {
    // X takes a title in full only through a UTF-8 locale: in others it loses the characters
    // that their character set lacks (an em dash, in the C locale).
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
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

// Drops the resizes that have come in (leaving full screen gives one, which is no choice of
// the user's) and keeps the other window events.
void forget_resizes() {
    SDL_PumpEvents();
    std::vector<SDL_Event> kept;
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) == 1)
        if (e.window.event != SDL_WINDOWEVENT_RESIZED) kept.push_back(e);
    for (SDL_Event& k : kept) SDL_PushEvent(&k);
}

}  // namespace

png::RgbImage framed(const sim::Picture& picture, int scale, bool square_pixels, int width,
                     int height) {
    png::RgbImage out;
    out.width = std::max(width, 0);
    out.height = std::max(height, 0);
    out.rgb.assign((size_t)out.width * out.height * 3, 0);
    if (picture.width <= 0 || picture.height <= 0) return out;
    int pw = picture.width * scale;
    int ph = shown_height(picture.width, picture.height, square_pixels) * scale;
    int ox = (out.width - pw) / 2, oy = (out.height - ph) / 2;
    int x0 = std::max(0, ox), x1 = std::min(out.width, ox + pw);
    size_t row_bytes = (size_t)out.width * 3;
    int previous = -1;
    for (int y = std::max(0, oy); y < std::min(out.height, oy + ph); ++y) {
        uint8_t* to = &out.rgb[(size_t)y * row_bytes];
        int source = (int)((int64_t)(y - oy) * picture.height / ph);
        if (source == previous) {
            std::memcpy(to, to - row_bytes, row_bytes);
            continue;
        }
        previous = source;
        const uint8_t* row = picture.at(0, source);
        for (int x = x0; x < x1; ++x)
            std::memcpy(to + (size_t)x * 3, row + (x - ox) / scale * 3, 3);
    }
    return out;
}

png::RgbImage scaled(const sim::Picture& picture, int scale, bool square_pixels) {
    return framed(picture, scale, square_pixels, picture.width * scale,
                  shown_height(picture.width, picture.height, square_pixels) * scale);
}

int fitting_scale(const sim::Picture& picture, bool square_pixels, int width, int height) {
    int h = shown_height(picture.width, picture.height, square_pixels);
    int fit = std::min(width / std::max(picture.width, 1), height / std::max(h, 1));
    return std::clamp(fit, 1, max_scale);
}

SDL_Rect image_box(const sim::Picture& picture, bool square_pixels) {
    int half_w = 0, half_h = 0;  // from the middle, in screen pixels
    for (int y = 0; y < picture.height; ++y) {
        const uint8_t* row = picture.at(0, y);
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* p = row + (size_t)x * 3;
            if (!p[0] && !p[1] && !p[2]) continue;
            half_w = std::max({half_w, picture.width / 2 - x, x + 1 - picture.width / 2});
            half_h = std::max({half_h, picture.height / 2 - y, y + 1 - picture.height / 2});
        }
    }
    int shown_h = shown_height(picture.width, picture.height, square_pixels);
    int w = 2 * half_w, h = (int)((int64_t)2 * half_h * shown_h / std::max(picture.height, 1));
    return {(picture.width - w) / 2, (shown_h - h) / 2, w, h};
}

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
    if (!open_display(error)) return nullptr;
    SDL_Rect desk{0, 0, 640, 480};
    SDL_GetDisplayUsableBounds(0, &desk);
    WindowOptions chosen = options;
    if (chosen.scale == 0)
        chosen.scale = fitting_scale(black_screen(), chosen.square_pixels, desk.w, desk.h);
    // Sized for a 480-line screen, which both layouts are at 4:3; square pixels may shrink it.
    int w = 640 * chosen.scale, h = 480 * chosen.scale;
    SDL_Window* window =
        SDL_CreateWindow("paclook-view", desk.x + std::max(0, (desk.w - w) / 2),
                         desk.y + std::max(0, (desk.h - h) / 2), w, h, SDL_WINDOW_RESIZABLE);
    if (!window) {
        error = SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(chosen, window));
}

Window::Window(const WindowOptions& options, SDL_Window* window)
    : window_(window),
      square_pixels_(options.square_pixels),
      scale_(options.scale),
      picture_(black_screen()) {}

Window::~Window() { SDL_DestroyWindow(window_); }

SDL_Rect Window::desktop() const {
    SDL_Rect desk{0, 0, 640, 480};
    int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    if (full_screen_)
        SDL_GetDisplayBounds(display, &desk);
    else
        SDL_GetDisplayUsableBounds(display, &desk);
    return desk;
}

void Window::show(const sim::Picture& picture) {
    // A machine that has run nothing yet has no picture: its monitor is black.
    if (picture.width <= 0 || picture.height <= 0) return show(black_screen());
    bool reshaped = picture.width != picture_.width || picture.height != picture_.height;
    picture_ = picture;
    if (reshaped && !user_sized_ && !full_screen_)
        size_to_picture();
    else
        draw();
}

png::RgbImage Window::scaled_now(const sim::Picture& picture) const {
    return scaled(picture, scale_, square_pixels_);
}

// The window as large as the scaled picture, within the desktop: beyond it the picture is
// cut to its middle, where paclook centres its images.
void Window::size_to_picture() {
    if (full_screen_) return draw();
    SDL_Rect desk = desktop();
    png::RgbImage whole = scaled(picture_, scale_, square_pixels_);
    set_size_within(desk, whole.width, whole.height);
    draw();
}

// The window at most as large as the desktop, moved into it where it would stand out.
void Window::set_size_within(const SDL_Rect& desk, int width, int height) {
    int w = std::min(width, desk.w), h = std::min(height, desk.h);
    int now_w = 0, now_h = 0;
    SDL_GetWindowSize(window_, &now_w, &now_h);
    if (now_w == w && now_h == h) return;
    SDL_SetWindowSize(window_, w, h);
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    int in_x = std::clamp(x, desk.x, desk.x + desk.w - w);
    int in_y = std::clamp(y, desk.y, desk.y + desk.h - h);
    if (in_x != x || in_y != y) SDL_SetWindowPosition(window_, in_x, in_y);
}

void Window::resized_by_user(int width, int height) {
    if (!full_screen_) {
        user_sized_ = true;
        scale_ = fitting_scale(picture_, square_pixels_, width, height);
    }
    draw();
}

void Window::zoom(int step) {
    scale_ = std::clamp(scale_ + step, 1, max_scale);
    user_sized_ = false;
    size_to_picture();
}

void Window::fit_desktop() {
    SDL_Rect desk = desktop();
    scale_ = fitting_scale(picture_, square_pixels_, desk.w, desk.h);
    user_sized_ = false;
    size_to_picture();
}

void Window::fit_image() {
    SDL_Rect box = image_box(picture_, square_pixels_);
    if (box.w == 0 || box.h == 0 || full_screen_) return fit_desktop();
    SDL_Rect desk = desktop();
    scale_ = std::clamp(std::min(desk.w / box.w, desk.h / box.h), 1, max_scale);
    // The window keeps this size for the images after, as if the user had chosen it.
    user_sized_ = true;
    set_size_within(desk, box.w * scale_, box.h * scale_);
    draw();
}

void Window::toggle_full_screen() {
    if (!full_screen_) {
        if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
        windowed_scale_ = scale_;
        full_screen_ = true;
        SDL_Rect screen = desktop();
        scale_ = fitting_scale(picture_, square_pixels_, screen.w, screen.h);
        return draw();
    }
    SDL_SetWindowFullscreen(window_, 0);
    full_screen_ = false;
    forget_resizes();
    scale_ = windowed_scale_;
    user_sized_ = false;
    size_to_picture();
}

void Window::toggle_help(const std::vector<std::string>& lines) {
    help_ = help_.empty() ? lines : std::vector<std::string>{};
    draw();
}

void Window::set_notes(const std::vector<std::string>& lines) {
    if (lines == notes_) return;
    notes_ = lines;
    draw();
}

void Window::show_overview(const std::vector<png::RgbImage>& thumbs, size_t framed) {
    thumbs_ = thumbs;
    framed_ = framed;
    draw();
}

void Window::hide_overview() {
    thumbs_.clear();
    draw();
}

int Window::overview_columns() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return grid_for(w, h, framed_).columns;
}

int Window::overview_thumbnail_at(int x, int y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return thumbnail_at(grid_for(w, h, framed_), x, y, thumbs_.size());
}

void Window::draw() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    shown_ = thumbs_.empty() ? framed(picture_, scale_, square_pixels_, w, h)
                             : draw_overview(w, h, thumbs_, framed_);
    if (!notes_.empty()) draw_notes();
    if (!help_.empty()) draw_help();
    put_on_screen();
}

// The help in a darkened box low in the window, below where paclook centres its images, in
// the largest font size that fits.
void Window::draw_help() {
    size_t columns = 0;
    for (const std::string& line : help_) columns = std::max(columns, line.size());
    const int pad = 4;  // font pixels around the text
    int size = 4;
    auto box_w = [&] { return ((int)columns * cell_width + 2 * pad) * size; };
    auto box_h = [&] { return ((int)help_.size() * cell_height + 2 * pad) * size; };
    while (size > 1 && (box_w() > shown_.width || box_h() > shown_.height)) --size;
    int left = std::max(0, (shown_.width - box_w()) / 2);
    int top = std::max(0, shown_.height - box_h() - cell_height * size);
    for (int y = top; y < std::min(shown_.height, top + box_h()); ++y)
        for (int x = left; x < std::min(shown_.width, left + box_w()); ++x)
            for (int c = 0; c < 3; ++c) shown_.rgb[((size_t)y * shown_.width + x) * 3 + c] /= 5;
    const uint8_t heading[3] = {255, 224, 128}, text[3] = {255, 255, 255};
    for (size_t i = 0; i < help_.size(); ++i)
        draw_text(shown_, left + pad * size, top + (pad + (int)i * cell_height) * size, help_[i],
                  size, i == 0 ? heading : text);
}

// The notes on a dark band across the top, in the font's double size where they fit: a
// line of them is long, a file name and what happened to it.
void Window::draw_notes() {
    size_t columns = 0;
    for (const std::string& line : notes_) columns = std::max(columns, line.size());
    const int pad = 2;
    int size = (int)columns * cell_width * 2 + 2 * pad * 2 <= shown_.width ? 2 : 1;
    int band = std::min(shown_.height, ((int)notes_.size() * cell_height + 2 * pad) * size);
    for (int y = 0; y < band; ++y)
        for (int x = 0; x < shown_.width; ++x) {
            uint8_t* p = &shown_.rgb[((size_t)y * shown_.width + x) * 3];
            p[0] = 96, p[1] = 0, p[2] = 0;
        }
    const uint8_t text[3] = {255, 255, 255};
    for (size_t i = 0; i < notes_.size(); ++i)
        draw_text(shown_, pad * size, (pad + (int)i * cell_height) * size, notes_[i], size, text);
}

void Window::put_on_screen() {
    SDL_Surface* screen = SDL_GetWindowSurface(window_);
    if (!screen || shown_.width == 0) return;
    SDL_Surface* image =
        SDL_CreateRGBSurfaceWithFormatFrom(shown_.rgb.data(), shown_.width, shown_.height, 24,
                                           shown_.width * 3, SDL_PIXELFORMAT_RGB24);
    if (!image) return;
    SDL_FillRect(screen, nullptr, 0);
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

void Window::events(WindowInput& input, int wait_ms) {
    SDL_Event event;
    if (flash_ends_)
        wait_ms =
            std::min<int>(wait_ms, (int)std::max<Sint64>((Sint64)flash_ends_ - SDL_GetTicks(), 0));
    if (wait_ms > 0 ? SDL_WaitEventTimeout(&event, wait_ms) : SDL_PollEvent(&event)) {
        handle(event, input);
        while (SDL_PollEvent(&event)) handle(event, input);
    }
    if (flash_ends_ && SDL_TICKS_PASSED(SDL_GetTicks(), flash_ends_)) {
        flash_ends_ = 0;
        SDL_SetWindowTitle(window_, title_.c_str());
    }
}

void Window::handle(const SDL_Event& event, WindowInput& input) {
    switch (event.type) {
    case SDL_QUIT: input.close = true; break;
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT:
    case SDL_MOUSEWHEEL:
    case SDL_MOUSEBUTTONDOWN: input.keys.push_back(event); break;
    case SDL_DROPFILE:
        input.dropped.push_back(event.drop.file);
        SDL_free(event.drop.file);
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: input.close = true; break;
        case SDL_WINDOWEVENT_EXPOSED: put_on_screen(); break;
        // RESIZED comes only from outside, after the SIZE_CHANGED that every resize gives.
        case SDL_WINDOWEVENT_RESIZED:
            resized_by_user(event.window.data1, event.window.data2);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: draw(); break;
        default: break;
        }
        break;
    default: break;
    }
}

}  // namespace view
