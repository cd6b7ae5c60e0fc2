#include "x_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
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
        std::string size =
            std::to_string(screen_width) + "x" + std::to_string(screen_height) + "x24";
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", size.c_str(), "-nolisten",
               "tcp", (char*)nullptr);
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

void Xvfb::click(const std::string& window, int button, int x, int y) const {
    command_output("xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
                   std::to_string(y) + " click --window " + window + " " + std::to_string(button));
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

void Xvfb::resize(const std::string& window, int width, int height) const {
    command_output("xdotool windowsize " + window + " " + std::to_string(width) + " " +
                   std::to_string(height));
}

namespace {

// A connection of the test's own to the server, closed with it.
struct Connection {
    explicit Connection(const std::string& display) : x(XOpenDisplay(display.c_str())) {
        if (!x) throw std::runtime_error("cannot open " + display);
    }
    ~Connection() { XCloseDisplay(x); }
    Atom atom(const char* name) const { return XInternAtom(x, name, False); }

    // The next event, or false once `until` has passed.
    bool next_event(XEvent& event, std::chrono::steady_clock::time_point until) const {
        while (!XPending(x)) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd fd{ConnectionNumber(x), POLLIN, 0};
            poll(&fd, 1, (int)left.count());
        }
        XNextEvent(x, &event);
        return true;
    }

    Display* x;
};

std::chrono::steady_clock::time_point in_seconds(int seconds) {
    return std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
}

std::string file_uri(const std::string& path) {
    std::string uri = "file://";
    const char hex[] = "0123456789ABCDEF";
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri += (char)c;
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

}  // namespace

bool Xvfb::serve_full_screen(const std::string& window, const std::function<void()>& ask) const {
    Connection c(display_);
    Window target = (Window)std::stoul(window);
    XSelectInput(c.x, DefaultRootWindow(c.x), SubstructureNotifyMask);
    XSync(c.x, False);
    ask();
    Atom state = c.atom("_NET_WM_STATE"), full = c.atom("_NET_WM_STATE_FULLSCREEN");
    XEvent e;
    for (auto until = in_seconds(20); c.next_event(e, until);) {
        if (e.type != ClientMessage || e.xclient.window != target ||
            e.xclient.message_type != state || (Atom)e.xclient.data.l[1] != full)
            continue;
        if (e.xclient.data.l[0] == 1) {
            XChangeProperty(c.x, target, state, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(&full), 1);
            XMoveResizeWindow(c.x, target, 0, 0, screen_width, screen_height);
        } else {
            XDeleteProperty(c.x, target, state);
        }
        XSync(c.x, False);
        return true;
    }
    return false;
}

// The source's side of XDND: enter with the one type, a position, the drop once the
// target accepts, the paths when it asks for the selection, until it says it has finished.
bool Xvfb::drop_files(const std::string& window, const std::vector<std::string>& paths) const {
    Connection c(display_);
    Window target = (Window)std::stoul(window);
    Window source = XCreateSimpleWindow(c.x, DefaultRootWindow(c.x), 0, 0, 1, 1, 0, 0, 0);
    Atom selection = c.atom("XdndSelection"), uri_list = c.atom("text/uri-list");
    XSetSelectionOwner(c.x, selection, source, CurrentTime);
    auto send = [&](const char* type, long l1, long l2, long l3, long l4) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = target;
        e.xclient.message_type = c.atom(type);
        e.xclient.format = 32;
        e.xclient.data.l[0] = (long)source;
        e.xclient.data.l[1] = l1;
        e.xclient.data.l[2] = l2;
        e.xclient.data.l[3] = l3;
        e.xclient.data.l[4] = l4;
        XSendEvent(c.x, target, False, NoEventMask, &e);
        XFlush(c.x);
    };
    std::string list;
    for (const std::string& path : paths) list += file_uri(path) + "\r\n";
    const long version = 5;
    send("XdndEnter", version << 24, (long)uri_list, 0, 0);
    send("XdndPosition", 0, 10 << 16 | 10, CurrentTime, (long)c.atom("XdndActionCopy"));
    bool dropped = false, finished = false;
    XEvent e;
    for (auto until = in_seconds(20); !finished && c.next_event(e, until);) {
        if (e.type == ClientMessage && e.xclient.message_type == c.atom("XdndStatus") && !dropped) {
            send("XdndDrop", 0, CurrentTime, 0, 0);
            dropped = true;
        } else if (e.type == SelectionRequest) {
            const XSelectionRequestEvent& request = e.xselectionrequest;
            XChangeProperty(c.x, request.requestor, request.property, request.target, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(list.data()),
                            (int)list.size());
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.property = request.property;
            reply.xselection.time = request.time;
            XSendEvent(c.x, request.requestor, False, NoEventMask, &reply);
            XFlush(c.x);
        } else if (e.type == ClientMessage && e.xclient.message_type == c.atom("XdndFinished")) {
            finished = true;
        }
    }
    XDestroyWindow(c.x, source);
    return finished;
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
