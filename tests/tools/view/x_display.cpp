#include "x_display.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace fixture {

Xvfb::Xvfb() {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1400x1100x24",
               "-nolisten", "tcp", (char*)nullptr);
        _exit(127);
    }
    close(fds[1]);
    // Xvfb writes the display number it took once it accepts clients.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) throw std::runtime_error("Xvfb did not start");
    display_ = ":" + number;
}

Xvfb::~Xvfb() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

std::string Xvfb::command_output(const std::string& command) const {
    std::string full = "DISPLAY=" + display_ + " " + command + " 2>/dev/null";
    FILE* p = popen(full.c_str(), "r");
    if (!p) return "";
    std::string out;
    char buf[65536];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
    return out;
}

std::string Xvfb::find_window(pid_t pid, double seconds) const {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        std::string ids =
            command_output("xdotool search --onlyvisible --pid " + std::to_string(pid));
        if (!ids.empty()) return ids.substr(0, ids.find('\n'));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return "";
}

std::string Xvfb::window_title(const std::string& window) const {
    std::string t = command_output("xdotool getwindowname " + window);
    if (!t.empty() && t.back() == '\n') t.pop_back();
    return t;
}

png::RgbImage Xvfb::read_window(const std::string& window) const {
    return decode_xwd(command_output("xwd -silent -id " + window));
}

void Xvfb::type_key(const std::string& window, const std::string& key) const {
    command_output("xdotool windowfocus " + window + " key " + key);
}

void Xvfb::ask_to_close(const std::string& window) const {
    Display* x = XOpenDisplay(display_.c_str());
    if (!x) throw std::runtime_error("cannot open " + display_);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = (Window)std::stoul(window);
    e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(x, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, e.xclient.window, False, NoEventMask, &e);
    XSync(x, False);
    XCloseDisplay(x);
}

namespace {

uint32_t big_endian(const std::string& b, size_t at) {
    return (uint32_t)(uint8_t)b[at] << 24 | (uint32_t)(uint8_t)b[at + 1] << 16 |
           (uint32_t)(uint8_t)b[at + 2] << 8 | (uint8_t)b[at + 3];
}

int shift_of(uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++s;
    return s;
}

}  // namespace

// The header is 25 big-endian words (the window's name follows it), then the colour map of
// ncolors 12-byte entries, then the rows.
png::RgbImage decode_xwd(const std::string& b) {
    png::RgbImage image;
    if (b.size() < 100) return image;
    uint32_t header_size = big_endian(b, 0), width = big_endian(b, 16), height = big_endian(b, 20);
    uint32_t msb_first = big_endian(b, 28), bits = big_endian(b, 44), line = big_endian(b, 48);
    uint32_t masks[3] = {big_endian(b, 56), big_endian(b, 60), big_endian(b, 64)};
    size_t data = header_size + (size_t)big_endian(b, 76) * 12;
    if ((bits != 24 && bits != 32) || data + (size_t)line * height > b.size()) return image;
    image.width = (int)width;
    image.height = (int)height;
    image.rgb.resize((size_t)width * height * 3);
    size_t bytes = bits / 8;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p =
                reinterpret_cast<const uint8_t*>(b.data()) + data + (size_t)y * line + x * bytes;
            uint32_t pixel = 0;
            for (size_t k = 0; k < bytes; ++k)
                pixel |= (uint32_t)p[k] << (msb_first ? 8 * (bytes - 1 - k) : 8 * k);
            for (int c = 0; c < 3; ++c)
                image.rgb[((size_t)y * width + x) * 3 + c] =
                    (uint8_t)((pixel & masks[c]) >> shift_of(masks[c]));
        }
    return image;
}

}  // namespace fixture
