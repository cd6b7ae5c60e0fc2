// A real X server for the viewer's tests: Xvfb on a display of its own choosing, the
// viewer's window found and read back through the server (xwd), keys sent with xdotool,
// and what a window manager and a file manager do there for a person: close a window,
// resize it, give it the whole screen, drop files on it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim_tool/png_file.h"

namespace fixture {

class Xvfb {
public:
    Xvfb();  // throws when Xvfb cannot be started
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    const std::string& display() const { return display_; }

    // The visible window of a process, or "" after `seconds`.
    std::string find_window(pid_t pid, double seconds = 20) const;
    std::string window_title(const std::string& window) const;
    // What the server shows in the window, as 8-bit RGB.
    png::RgbImage read_window(const std::string& window) const;
    // A key typed on the keyboard while the window has the focus (an xdotool key name).
    void type_key(const std::string& window, const std::string& key) const;
    // A mouse button over the window's pixel (x, y): 1 left, 3 right, 4 and 5 the wheel up
    // and down.
    void click(const std::string& window, int button, int x = 20, int y = 20) const;
    // WM_DELETE_WINDOW, as a window manager sends it for the close button.
    void ask_to_close(const std::string& window) const;
    // The window resized from outside, as a person drags its corner.
    void resize(const std::string& window, int width, int height) const;
    // While `ask` runs, what a window manager does when the window asks for full screen or
    // to leave it: the whole screen and the state that says so, or the state cleared.
    // False when no such request came.
    bool serve_full_screen(const std::string& window, const std::function<void()>& ask) const;
    // The files dragged onto the window and dropped there, as a file manager does it (XDND,
    // the paths as a text/uri-list); true once the window said it has taken them.
    bool drop_files(const std::string& window, const std::vector<std::string>& paths) const;

    static constexpr int screen_width = 1400, screen_height = 1100;

private:
    std::string command_output(const std::string& command) const;

    pid_t pid_ = -1;
    std::string display_;
};

// An xwd file's pixels (ZPixmap, 24 or 32 bits a pixel, any byte order) as 8-bit RGB.
png::RgbImage decode_xwd(const std::string& bytes);

}  // namespace fixture
