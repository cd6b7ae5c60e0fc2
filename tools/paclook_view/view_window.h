// The viewer's window: the monitor's picture scaled by a whole factor, the 400-line
// screen stretched to the monitor's 4:3 shape unless pixels are to stay square, centred
// with black around it (or cut to its middle where it is larger than the window); the
// help over it; the keys typed into it and the files dropped on it; its title, which can
// flash for the bell. The scale changes with the viewer's keys, in full screen and when
// the user resizes the window.
#pragma once
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/sim/render.h"
#include "sim_tool/png_file.h"

namespace view {

constexpr int max_scale = 8;

struct WindowOptions {
    int scale = 0;  // 0: the largest whole factor that fits the desktop
    bool square_pixels = false;
};

// A picture as a window of width x height pixels shows it at a whole-number scale: each
// row the nearest screen row for 4:3, centred, black around it.
png::RgbImage framed(const sim::Picture& picture, int scale, bool square_pixels, int width,
                     int height);
// The picture scaled alone, with nothing around it.
png::RgbImage scaled(const sim::Picture& picture, int scale, bool square_pixels);
// The largest whole-number scale (at least 1) at which the picture fits width x height.
int fitting_scale(const sim::Picture& picture, bool square_pixels, int width, int height);
// The middle of the screen that holds all of it that is not black (paclook centres its
// images), as the window shows it at scale 1; 0 x 0 for a black screen.
SDL_Rect image_box(const sim::Picture& picture, bool square_pixels);

// What came from the window since it was last asked.
struct WindowInput {
    std::vector<SDL_Event> keys;       // key presses, typed text, wheel and clicks, in order
    std::vector<std::string> dropped;  // files dropped on the window, as host paths
    bool close = false;                // the window was asked to close
};

class Window {
public:
    ~Window();
    // Opens the display and the window; on failure, the reason and nullptr. The locale's
    // character type becomes UTF-8 where it is not.
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);

    void show(const sim::Picture& picture);
    // What the window shows, the help included.
    const png::RgbImage& shown() const { return shown_; }
    // A picture at the window's scale, with nothing around it.
    png::RgbImage scaled_now(const sim::Picture& picture) const;

    void zoom(int step);  // +1 or -1
    void fit_desktop();
    // The image on the screen, rather than the whole screen, as large as the desktop takes.
    void fit_image();
    void toggle_full_screen();
    void toggle_help(const std::vector<std::string>& lines);
    // Lines over the top of the picture (what went wrong, what was passed over); none: empty.
    void set_notes(const std::vector<std::string>& lines);
    // The overview in place of the picture until it is hidden; thumbnails in the order kept.
    void show_overview(const std::vector<png::RgbImage>& thumbs, size_t framed);
    void hide_overview();
    // The overview's columns, and the thumbnail under a window pixel or -1.
    int overview_columns() const;
    int overview_thumbnail_at(int x, int y) const;
    int scale() const { return scale_; }

    void set_title(const std::string& utf8);
    void flash_title();

    // Reads the window's events without waiting, or up to `wait_ms` for the first one.
    void events(WindowInput& input, int wait_ms = 0);

private:
    Window(const WindowOptions& options, SDL_Window* window);
    void size_to_picture();
    void set_size_within(const SDL_Rect& desk, int width, int height);
    void resized_by_user(int width, int height);
    void draw();
    void draw_help();
    void draw_notes();
    void put_on_screen();
    void handle(const SDL_Event& event, WindowInput& input);
    SDL_Rect desktop() const;

    SDL_Window* window_;
    bool square_pixels_;
    int scale_;
    int windowed_scale_ = 0;  // the scale to go back to from full screen
    bool full_screen_ = false;
    bool user_sized_ = false;  // the user chose the window's size: a new picture keeps it
    sim::Picture picture_;
    std::vector<std::string> help_;  // empty: no help shown
    std::vector<std::string> notes_;
    std::vector<png::RgbImage> thumbs_;  // empty: no overview shown
    size_t framed_ = 0;
    png::RgbImage shown_;
    std::string title_;
    Uint32 flash_ends_ = 0;  // 0: the title is not flashing
};

}  // namespace view
