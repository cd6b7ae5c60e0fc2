// paclook-view: runs paclook on the simulated machine and shows its monitor live in a
// window that is browsed like an image viewer: the screens shown can be gone back to, the
// scale changes live, the title says what happened, the window stays at the end of the run
// and takes archives dropped on it. The window's other keys are the machine's keyboard,
// its sound output the bell.
#include <SDL.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "paclook_view/view_bell.h"
#include "paclook_view/view_console.h"
#include "paclook_view/view_history.h"
#include "paclook_view/view_inputs.h"
#include "paclook_view/view_keyboard.h"
#include "paclook_view/view_keys.h"
#include "paclook_view/view_overview.h"
#include "paclook_view/view_saves.h"
#include "paclook_view/view_window.h"
#include "platform/posix/pictures_posix.h"
#include "sim_tool/png_file.h"
#include "sim_tool/program_runs.h"
#include "sim_tool/sim_command_line.h"

namespace {

// Drawn at least this often while the program draws, so that a long image builds up.
constexpr auto frame_interval = std::chrono::milliseconds(25);

const std::string dash = " \xE2\x80\x94 ";  // an em dash between the title's parts
constexpr char esc_code = 0x1B;
constexpr char right_code = 0x0C;  // the PC-98's cursor right

// The keys paclook takes as S at a wait (Ctrl+A gives 01h).
bool is_save_key(char code) { return code == 's' || code == 'S' || code == 0x01; }

struct Request {
    sim_tool::CommandLine line;
    view::WindowOptions window;
    std::string snapshots;
    std::string out;
    bool exit_at_end = false;
    bool png = false;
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
        sim_tool::flag_option("--exit-at-end", "close the window when paclook's run has ended",
                              r.exit_at_end),
        sim_tool::flag_option("--png", "S saves the image as a PNG file (NAME.png), not as a BMP",
                              r.png),
        sim_tool::text_option("--out", "DIR", "where S saves; default the current folder", r.out),
        sim_tool::text_option("--snapshot", "DIR",
                              "the window at every wait (pause-NN.png), the monitor after the "
                              "run (end.png)",
                              r.snapshots),
    };
    sim_tool::parse_or_exit("paclook-view", argc, argv, own,
                            "Keys typed into the window reach paclook, except the viewer's own (F1 "
                            "lists them).\nClosing the window during a run is ESC.\n",
                            r.line);
    PictureForm form;
    form.png = r.png;
    pictures_use(form);
    return r;
}

std::string help_text() {
    std::string text;
    for (const std::string& line : view::help_lines()) text += line + "\n";
    return text;
}

// The runs: the machine's hooks tie the program to the window, the terminal and the bell;
// the window's keys move through the screens kept, or reach the program.
class Viewer {
public:
    Viewer(const Request& request, view::Window& window, view::Console& console)
        : request_(request),
          window_(window),
          bell_(window),
          console_(console),
          machine_(request.line.config),
          words_(viewer_words(request, notes_)) {}

    // paclook's status once the viewer is done: that of the first run that failed.
    int run() {
        if (!request_.snapshots.empty()) {
            std::error_code ignored;
            std::filesystem::create_directories(request_.snapshots, ignored);
        }
        machine_.on_console([this](const char* bytes, size_t length, sim::ConsoleText kind) {
            console_output(bytes, length, kind);
        });
        machine_.hardware().trace.send_to(nullptr);  // nobody reads it; a long run would grow it
        machine_.on_activity([this] { drawing(); });
        machine_.on_poll([this] { drawing(); });
        machine_.on_wait([this] { waiting(); });
        for (const std::string& note : notes_)
            std::fprintf(stderr, "paclook-view: %s\n", note.c_str());
        if (!notes_.empty()) status_ = 1;
        window_.set_notes(notes_);
        if (!words_.inputs.empty() || notes_.empty())
            run_programs(sim_tool::program_runs(words_, request_.line.dir));
        else
            phase_ = Phase::ended;
        if (!request_.exit_at_end) stay();
        return status_;
    }

private:
    enum class Phase { drawing, waiting, ended };

    static sim_tool::ProgramWords viewer_words(const Request& request,
                                               std::vector<std::string>& notes) {
        sim_tool::ProgramWords words =
            sim_tool::program_words(request.line.program_args, request.line.dir);
        view::take_folders(words.inputs, notes);
        view::choose_out_dir(words, request.out);
        return words;
    }

    void run_programs(const std::vector<sim_tool::ProgramRun>& runs) {
        phase_ = Phase::drawing;
        sim_tool::run_in_turn(
            machine_, runs,
            [this](const sim_tool::ProgramRun& run) {
                out_dir_ = run.out_dir;
                waited_in_run_ = false;
            },
            [this](const sim::RunResult& result) {
                take_saves();
                std::string reports;
                TerminalText::for_descriptor(STDERR_FILENO).name_lines(result.reports, reports);
                std::fputs(reports.c_str(), stderr);
                std::string shown;
                TerminalText("UTF-8").name_lines(result.reports, shown);
                for (size_t at = 0, end; (end = shown.find('\n', at)) != shown.npos; at = end + 1)
                    add_note(shown.substr(at, end - at));
                if (status_ == 0 && result.end == sim::RunEnd::exited) status_ = result.status;
                return !closing_;
            });
        phase_ = Phase::ended;
        snapshot("end.png", window_.scaled_now(machine_.hardware().picture()));
    }

    // After the runs the window stays on the last screen until it is closed; archives
    // dropped on it meanwhile run then.
    void stay() {
        while (!closing_ && !quit_) {
            if (!dropped_.empty()) {
                std::vector<std::string> dropped;
                dropped.swap(dropped_);
                run_programs(runs_for(dropped));
                continue;
            }
            looking_.reset();
            note_held_ = false;
            show_screen();
            update_title();
            while (!closing_ && !quit_ && dropped_.empty()) pump(100);
        }
    }

    // The command line's option and output folder, with the dropped files and folders.
    std::vector<sim_tool::ProgramRun> runs_for(const std::vector<std::string>& paths) {
        sim_tool::ProgramWords words = words_;
        words.inputs = paths;
        std::vector<std::string> notes;
        view::take_folders(words.inputs, notes);
        for (const std::string& note : notes) add_note(note);
        if (words.inputs.empty()) return {};
        return sim_tool::program_runs(words, request_.line.dir);
    }

    void console_output(const char* bytes, size_t length, sim::ConsoleText kind) {
        int bells = console_.write(bytes, length, kind);
        for (const std::string& name : console_.passed_over())
            add_note(name + ": not an archive of this game; passed over");
        update_title();
        for (; bells > 0; --bells) bell_.ring();
    }

    void drawing() {
        auto now = std::chrono::steady_clock::now();
        if (now - last_frame_ < frame_interval) return;
        last_frame_ = now;
        if (!looking_ && !saved_screen_) window_.show(machine_.hardware().picture());
        take_saves();
        pump(0);
        machine_.type_ahead(keys_);
        keys_.clear();
    }

    // The screen is kept; until a key for paclook comes at the newest screen, the window's
    // keys move through the screens kept. Keys beyond the first wait in the buffer.
    void waiting() {
        phase_ = Phase::waiting;
        take_saves();
        if (!waited_in_run_) saves_.watch(out_dir_);  // from here on only S writes files
        waited_in_run_ = true;
        shown_tag_ = {console_.current_line(), console_.next_pause(), console_.lines_ended()};
        images_of_file_[shown_tag_.file] = shown_tag_.image;
        if (!looking_ && !saved_screen_) show_screen();  // before it is packed, which takes longer
        history_.keep(machine_.hardware().picture(), shown_tag_);
        if (looking_ && *looking_ < history_.first()) {
            looking_ = history_.first();
            show_screen();
        }
        if (overview_) show_overview(std::max(*overview_, history_.first()));
        if (saved_screen_ && *saved_screen_ < history_.first()) release_saved_screen();
        update_title();
        char name[32];
        std::snprintf(name, sizeof name, "pause-%02d.png", ++pauses_);
        snapshot(name, window_.shown());
        for (;;) {
            while (keys_.empty() && !closing_) pump(100);
            if (closing_ || !is_save_key(keys_[0]) || can_save()) break;
            keys_.erase(0, 1);  // the image stays; the next key goes on
        }
        if (is_save_key(keys_[0]) && !closing_) {
            note_saved_.clear();
            saved_screen_ = history_.end() - 1;  // paclook draws the next image behind it
        }
        machine_.press_while_waiting(keys_.substr(0, 1));
        machine_.type_ahead(keys_.substr(1));
        keys_.clear();
        phase_ = Phase::drawing;
        update_title();
        last_frame_ = std::chrono::steady_clock::now();
    }

    void pump(int wait_ms) {
        view::WindowInput input;
        window_.events(input, wait_ms);
        for (const SDL_Event& event : input.keys) {
            if (overview_) {
                overview_event(event);
                continue;
            }
            view::Action action = view::action_of(event, phase_ == Phase::ended);
            // The next key after a save only takes the saved image away.
            bool is_key = action != view::Action::paclook || !view::pc98_keys(event).empty();
            if (is_key) clear_notes();
            if (saved_screen_ && is_key) {
                release_saved_screen();
                if (action == view::Action::paclook || action == view::Action::forward) continue;
            }
            if (action != view::Action::paclook) {
                act(action);
                continue;
            }
            std::string codes = view::pc98_keys(event);
            if (codes.empty() || phase_ == Phase::ended) continue;
            if (looking_) {
                note_held_ = true;
                update_title();
                continue;
            }
            keys_ += codes;
        }
        if (!input.dropped.empty()) {
            dropped_.insert(dropped_.end(), input.dropped.begin(), input.dropped.end());
            update_title();
        }
        if (input.close) close();
    }

    // During a run paclook gets ESC, which puts its screen back and ends the run; the
    // viewer ends after that.
    void close() {
        if (phase_ == Phase::ended) {
            quit_ = true;
        } else if (!closing_) {
            closing_ = true;
            keys_ += esc_code;  // held back by nothing: the run ends
        }
    }

    void act(view::Action action) {
        switch (action) {
        case view::Action::back: go_back(); break;
        case view::Action::forward: go_forward(); break;
        case view::Action::first: go_to_first(); break;
        case view::Action::last: go_to_last(); break;
        case view::Action::overview: open_overview(); break;
        case view::Action::zoom_in: window_.zoom(+1); break;
        case view::Action::zoom_out: window_.zoom(-1); break;
        case view::Action::fit_desktop: window_.fit_desktop(); break;
        case view::Action::fit_image: window_.fit_image(); break;
        case view::Action::full_screen: window_.toggle_full_screen(); break;
        case view::Action::help: window_.toggle_help(view::help_lines()); break;
        case view::Action::close: close(); break;
        case view::Action::paclook: break;
        }
    }

    // One past the last screen that can be looked back at: while paclook draws, the newest
    // screen is the live one; at a wait and after the run, the last one kept.
    uint64_t looking_limit() const {
        return phase_ == Phase::drawing || history_.empty() ? history_.end() : history_.end() - 1;
    }

    void go_back() {
        if (!looking_ && looking_limit() > history_.first())
            looking_ = looking_limit() - 1;
        else if (looking_ && *looking_ > history_.first())
            --*looking_;
        else
            return;
        show_screen();
        update_title();
    }

    void go_forward() {
        if (!looking_) {
            if (phase_ != Phase::ended) keys_ += right_code;  // at the newest: the next image
            return;
        }
        if (++*looking_ >= looking_limit()) {
            looking_.reset();
            note_held_ = false;
        }
        show_screen();
        update_title();
    }

    // paclook ends its run when a save fails; a folder it cannot write in is said here
    // instead, and the run goes on.
    bool can_save() {
        if (access(out_dir_.c_str(), W_OK) == 0) return true;
        add_note("cannot save in " + out_dir_ + ": " + std::strerror(errno));
        return false;
    }

    void add_note(const std::string& note) {
        if (note.rfind("paclook:", 0) != 0)
            std::fprintf(stderr, "paclook-view: %s\n", note.c_str());
        notes_.push_back(note);
        window_.set_notes(notes_);
        update_title();
    }

    void clear_notes() {
        if (notes_.empty()) return;
        notes_.clear();
        window_.set_notes(notes_);
        update_title();
    }

    void release_saved_screen() {
        saved_screen_.reset();
        note_saved_.clear();
        show_screen();
        update_title();
    }

    void go_to_first() {
        if (looking_limit() <= history_.first()) return;
        looking_ = history_.first();
        show_screen();
        update_title();
    }

    void go_to_last() {
        if (!looking_) return;
        looking_.reset();
        note_held_ = false;
        show_screen();
        update_title();
    }

    // The screen looked at is framed; keys for paclook wait until the overview is left.
    void open_overview() {
        if (history_.empty()) return;
        show_overview(looking_ ? *looking_ : history_.end() - 1);
    }

    void show_overview(uint64_t framed) {
        overview_ = framed;
        thumbnails_.erase(thumbnails_.begin(), thumbnails_.lower_bound(history_.first()));
        std::vector<png::RgbImage> thumbs;
        for (uint64_t n = history_.first(); n < history_.end(); ++n) {
            auto known = thumbnails_.find(n);
            if (known == thumbnails_.end())
                known = thumbnails_.emplace(n, view::thumbnail(history_.picture(n))).first;
            thumbs.push_back(known->second);
        }
        window_.show_overview(thumbs, (size_t)(framed - history_.first()));
        update_title();
    }

    void overview_event(const SDL_Event& event) {
        uint64_t at = *overview_;
        int columns = window_.overview_columns();
        if (event.type == SDL_KEYDOWN) {
            switch (event.key.keysym.sym) {
            case SDLK_LEFT: return move_frame((int64_t)at - 1);
            case SDLK_RIGHT: return move_frame((int64_t)at + 1);
            case SDLK_UP: return move_frame((int64_t)at - columns);
            case SDLK_DOWN: return move_frame((int64_t)at + columns);
            case SDLK_RETURN:
            case SDLK_KP_ENTER: return choose(at);
            case SDLK_ESCAPE: return leave_overview();
            default: return;
            }
        }
        if (event.type == SDL_TEXTINPUT &&
            (!std::strcmp(event.text.text, "t") || !std::strcmp(event.text.text, "T")))
            return leave_overview();
        if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
            int hit = window_.overview_thumbnail_at(event.button.x, event.button.y);
            if (hit >= 0) choose(history_.first() + (uint64_t)hit);
        }
    }

    void move_frame(int64_t to) {
        if (to < (int64_t)history_.first() || to >= (int64_t)history_.end()) return;
        show_overview((uint64_t)to);
    }

    void leave_overview() {
        overview_.reset();
        window_.hide_overview();
        update_title();
    }

    // As browsing to it: the newest screen at a wait is paclook's own, not a look back.
    void choose(uint64_t screen) {
        if (screen >= looking_limit()) {
            looking_.reset();
            note_held_ = false;
        } else {
            looking_ = screen;
        }
        leave_overview();
        show_screen();
    }

    void show_screen() {
        if (saved_screen_)
            window_.show(history_.picture(*saved_screen_));
        else if (looking_)
            window_.show(history_.picture(*looking_));
        else if (phase_ == Phase::ended && !history_.empty())
            window_.show(history_.picture(history_.end() - 1));
        else
            window_.show(machine_.hardware().picture());
    }

    // The BMP files written since the last look: S saved them.
    void take_saves() {
        for (const std::string& name : saves_.written()) {
            note_saved_ = "saved " + name;
            std::fprintf(stderr, "paclook-view: %s\n", note_saved_.c_str());
            update_title();
        }
    }

    std::string title() const {
        std::string t;
        if (overview_) {
            const view::ScreenTag& tag = history_.tag(*overview_);
            return "overview" + dash + tag.archive + ", image " + std::to_string(tag.image) + dash +
                   "Enter shows it, T or ESC leaves";
        }
        if (looking_) {
            const view::ScreenTag& tag = history_.tag(*looking_);
            t = tag.archive + dash + "looking back: image " + std::to_string(tag.image) + " of " +
                std::to_string(images_of_file_.at(tag.file));
        } else if (saved_screen_) {
            const view::ScreenTag& tag = history_.tag(*saved_screen_);
            t = tag.archive + dash + "image " + std::to_string(tag.image);
        } else if (phase_ == Phase::ended) {
            t = "end of run" + dash + "Q or ESC to close";
        } else {
            std::string name = console_.current_line();
            t = name.empty() ? "paclook-view" : name;
            if (phase_ == Phase::waiting) t += dash + "image " + std::to_string(shown_tag_.image);
        }
        if (note_held_) t += dash + "key held back: Right returns to the newest screen";
        if (!notes_.empty()) t += dash + notes_.back();
        if (!note_saved_.empty()) t += dash + note_saved_;
        if (!dropped_.empty() && phase_ != Phase::ended)
            t += dash + std::to_string(dropped_.size()) + " dropped, to run after this run";
        return t;
    }

    void update_title() { window_.set_title(title()); }

    // Written under a passing name and then renamed, so a reader never sees half a file.
    void snapshot(const std::string& name, const png::RgbImage& image) {
        if (request_.snapshots.empty()) return;
        std::string path = request_.snapshots + "/" + name;
        std::error_code ignored;
        if (png::write_rgb(path + ".part", image.width, image.height, image.rgb))
            std::filesystem::rename(path + ".part", path, ignored);
        else
            std::fprintf(stderr, "paclook-view: cannot write %s\n", path.c_str());
    }

    const Request& request_;
    view::Window& window_;
    view::Bell bell_;
    view::Console& console_;
    sim::Machine machine_;
    std::vector<std::string> notes_;  // shown over the picture until the next key; before
                                      // words_, which adds to it
    const sim_tool::ProgramWords words_;
    view::History history_;
    view::SaveWatch saves_;

    Phase phase_ = Phase::drawing;
    std::optional<uint64_t> looking_;       // the screen looked back at; none: the newest
    std::optional<uint64_t> saved_screen_;  // after S: the screen saved, up to the next key
    view::ScreenTag shown_tag_;             // the screen of the present wait
    std::map<int, int> images_of_file_;
    std::optional<uint64_t> overview_;  // the screen framed while the overview is shown
    std::map<uint64_t, png::RgbImage> thumbnails_;
    std::string keys_;  // for paclook, not yet given to the machine
    std::vector<std::string> dropped_;
    std::string out_dir_;
    bool waited_in_run_ = false;
    std::string note_saved_;
    bool note_held_ = false;
    bool closing_ = false;  // the window was closed during a run
    bool quit_ = false;     // closed after the run
    int status_ = 0;
    int pauses_ = 0;
    std::chrono::steady_clock::time_point last_frame_ = std::chrono::steady_clock::now();
};

}  // namespace

int main(int argc, char** argv) {
    Request request = parse(argc, argv);
    view::Console console;  // before the window, which may change the locale after it
    std::string error;
    std::unique_ptr<view::Window> window = view::Window::open(request.window, error);
    if (!window) {
        std::fprintf(stderr, "paclook-view: no display to open a window on: %s\n", error.c_str());
        SDL_Quit();
        return 1;
    }
    std::fputs(help_text().c_str(), stderr);
    int status = 0;
    {
        Viewer viewer(request, *window, console);
        status = viewer.run();
    }
    window.reset();
    SDL_Quit();
    return status;
}
