// paclook-view: runs paclook on the simulated machine and shows its monitor live in a
// window; the window's keys are the machine's keyboard, its sound output the bell.
#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "paclook_view/view_bell.h"
#include "paclook_view/view_console.h"
#include "paclook_view/view_window.h"
#include "sim_tool/png_file.h"
#include "sim_tool/sim_command_line.h"

namespace {

// Drawn at least this often while the program draws, so that a long image builds up.
constexpr auto frame_interval = std::chrono::milliseconds(25);

struct Request {
    sim_tool::CommandLine line;
    view::WindowOptions window;
    std::string snapshots;
};

Request parse(int argc, char** argv) {
    Request r;
    std::vector<sim_tool::ToolOption> own = {
        {"--scale", "N", "the picture scaled N times; default the largest that fits the desktop",
         [&](const std::string& v) {
             r.window.scale = (v.size() == 1 && v[0] >= '1' && v[0] <= '8') ? v[0] - '0' : -1;
             return r.window.scale > 0 ? std::string()
                                       : "--scale needs a whole number from 1 to 8: " + v;
         }},
        sim_tool::flag_option("--square-pixels",
                              "the 400-line screen as 640 x 400 pixels, not at the monitor's 4:3",
                              r.window.square_pixels),
        sim_tool::text_option("--snapshot", "DIR",
                              "what the window shows: pause-NN.png at every wait, end.png after "
                              "the run",
                              r.snapshots),
    };
    sim_tool::parse_or_exit("paclook-view", argc, argv, own,
                            "Keys typed into the window reach paclook; closing the window is "
                            "ESC.\n",
                            r.line);
    return r;
}

// The run: the machine's hooks tie the program to the window, the terminal and the bell.
class Viewer {
public:
    Viewer(const Request& request, view::Window& window)
        : request_(request), window_(window), bell_(window), machine_(request.line.config) {}

    // paclook's exit status, its English lines on standard error.
    int run() {
        if (!request_.snapshots.empty()) {
            std::error_code ignored;
            std::filesystem::create_directories(request_.snapshots, ignored);
        }
        machine_.on_console([this](const char* bytes, size_t length, sim::ConsoleText kind) {
            console_output(bytes, length, kind);
        });
        machine_.on_activity([this] { drawing(); });
        machine_.on_wait([this] { waiting(); });
        sim::RunResult result = machine_.run(request_.line.program_args);
        window_.show(machine_.hardware().picture());
        snapshot("end.png");
        std::string reports;
        TerminalText::for_descriptor(STDERR_FILENO).name_lines(result.reports, reports);
        std::fputs(reports.c_str(), stderr);
        return result.end == sim::RunEnd::exited ? result.status : 0;
    }

private:
    void console_output(const char* bytes, size_t length, sim::ConsoleText kind) {
        int bells = console_.write(bytes, length, kind);
        window_.set_title(title(0));
        for (; bells > 0; --bells) bell_.ring();
    }

    void drawing() {
        auto now = std::chrono::steady_clock::now();
        if (now - last_frame_ < frame_interval) return;
        last_frame_ = now;
        window_.show(machine_.hardware().picture());
        std::string keys;
        bool was_closing = closing_;
        window_.events(keys, closing_);
        if (closing_ && !was_closing) keys += '\x1b';
        machine_.type_ahead(keys);
    }

    // Until a key comes, the picture stays up; keys beyond the first wait in the buffer.
    void waiting() {
        window_.show(machine_.hardware().picture());
        window_.set_title(title(console_.next_pause()));
        char name[32];
        std::snprintf(name, sizeof name, "pause-%02d.png", ++pauses_);
        snapshot(name);
        std::string keys;
        while (keys.empty() && !closing_) window_.events(keys, closing_, 100);
        if (closing_) keys = "\x1b";
        machine_.press_while_waiting(keys.substr(0, 1));
        machine_.type_ahead(keys.substr(1));
        window_.set_title(title(0));
        last_frame_ = std::chrono::steady_clock::now();
    }

    std::string title(int image) const {
        std::string name = console_.current_line();
        std::string t = "paclook-view";
        if (!name.empty()) t += ": " + name;
        if (image > 0) t += ", image " + std::to_string(image);
        return t;
    }

    // Written under a passing name and then renamed, so a reader never sees half a file.
    void snapshot(const std::string& name) {
        if (request_.snapshots.empty()) return;
        std::string path = request_.snapshots + "/" + name;
        const png::RgbImage& shown = window_.shown();
        std::error_code ignored;
        if (png::write_rgb(path + ".part", shown.width, shown.height, shown.rgb))
            std::filesystem::rename(path + ".part", path, ignored);
        else
            std::fprintf(stderr, "paclook-view: cannot write %s\n", path.c_str());
    }

    const Request& request_;
    view::Window& window_;
    view::Bell bell_;
    view::Console console_;
    sim::Machine machine_;
    std::chrono::steady_clock::time_point last_frame_ = std::chrono::steady_clock::now();
    bool closing_ = false;
    int pauses_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Request request = parse(argc, argv);
    std::string error;
    std::unique_ptr<view::Window> window = view::Window::open(request.window, error);
    if (!window) {
        std::fprintf(stderr, "paclook-view: no display to open a window on: %s\n", error.c_str());
        SDL_Quit();
        return 1;
    }
    int status = 0;
    {
        Viewer viewer(request, *window);
        status = viewer.run();
    }
    window.reset();
    SDL_Quit();
    return status;
}
