// The viewer's window: the monitor's picture scaled by a whole factor, the 400-line
// screen stretched to the monitor's 4:3 shape unless pixels are to stay square; the keys
// typed into it; its title, which can flash for the bell.
#pragma once
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/sim/render.h"
#include "sim_tool/png_file.h"

namespace view {

struct WindowOptions {
    int scale = 0;  // 0: the largest whole factor that fits the desktop
    bool square_pixels = false;
};

// What the window shows for a picture: whole-factor scaling, nearest rows for 4:3.
png::RgbImage scaled(const sim::Picture& picture, int scale, bool square_pixels);

class Window {
public:
    ~Window();
    // Opens the display and the window; on failure, the reason and nullptr.
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);

    void show(const sim::Picture& picture);
    const png::RgbImage& shown() const { return shown_; }

    void set_title(const std::string& utf8);
    void flash_title();

    // Reads the window's events without waiting: the keys typed, and whether the window was
    // asked to close. With `wait_ms`, waits up to that long for the first event.
    void events(std::string& keys, bool& close_asked, int wait_ms = 0);

private:
    Window(const WindowOptions& options, SDL_Window* window) : options_(options), window_(window) {}
    void put_on_screen();
    void handle(const SDL_Event& event, std::string& keys, bool& close_asked);

    WindowOptions options_;
    SDL_Window* window_;
    png::RgbImage shown_;
    std::string title_;
    Uint32 flash_ends_ = 0;  // 0: the title is not flashing
};

}  // namespace view
