// paclook-sim: runs paclook on the simulated machine, once per archive or pattern named.
// Prints paclook's console output as the host converter does (transcoded on a terminal) and
// its English lines on standard error, writes a PNG of what the monitor shows at every wait
// after an image and one after the runs, and the trace of every machine access. Exits with
// the status of the first run that failed, else 0 (also when a run stopped for want of keys).
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix/terminal_text.h"
#include "sim_tool/png_file.h"
#include "sim_tool/program_runs.h"
#include "sim_tool/sim_command_line.h"

namespace {

struct Request {
    sim_tool::CommandLine line;
    std::string typed, pressed, shots, trace_path;
};

Request parse(int argc, char** argv) {
    Request r;
    std::vector<sim_tool::ToolOption> own = {
        sim_tool::keys_option("--type", "keys typed ahead, before the program reads any", r.typed),
        sim_tool::keys_option("--press", "keys pressed one at a time whenever the program waits",
                              r.pressed),
        sim_tool::text_option("--shots", "DIR",
                              "PNG screenshots: pause-NN.png at every wait, end.png after the run",
                              r.shots),
        sim_tool::text_option("--trace", "FILE",
                              "the trace of every port, memory, BIOS and board access",
                              r.trace_path),
    };
    sim_tool::parse_or_exit("paclook-sim", argc, argv, own,
                            "KEYS may hold \\e (ESC), \\r, \\n, \\t, \\\\ and \\xHH.\n", r.line);
    return r;
}

void shoot(const std::string& folder, const std::string& name, const sim::Picture& picture) {
    std::string path = folder + "/" + name;
    if (!png::write_rgb(path, picture.width, picture.height, picture.rgb))
        std::fprintf(stderr, "paclook-sim: cannot write %s\n", path.c_str());
}

// The program's text and the file names in it, each as the terminal shows it.
void write_console(const sim::RunResult& result) {
    TerminalText shown = TerminalText::for_descriptor(STDOUT_FILENO);
    const char* console = result.console.data();
    std::string out;
    size_t at = 0;
    for (const sim::ConsoleSpan& name : result.console_names) {
        shown.program_text(console + at, name.at - at, out);
        shown.name(console + name.at, name.length, out);
        at = name.at + name.length;
    }
    shown.program_text(console + at, result.console.size() - at, out);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    std::string reports;
    TerminalText::for_descriptor(STDERR_FILENO).name_lines(result.reports, reports);
    std::fputs(reports.c_str(), stderr);
}

struct Outcome {
    sim::RunResult last;
    int16_t status = 0;  // of the first run that failed
};

// The trace goes out as it comes, to a file without a name until the runs end, so that
// neither memory nor a search of the program meets it meanwhile; without --trace, nowhere.
class TraceOut {
public:
    explicit TraceOut(sim::Machine& machine, bool wanted) {
        if (!wanted) {
            machine.hardware().trace.send_to(nullptr);
            return;
        }
        file_ = std::tmpfile();
        FILE* file = file_;
        machine.hardware().trace.send_to([file](const char* line) {
            if (file) std::fprintf(file, "%s\n", line);
        });
    }
    ~TraceOut() {
        if (file_) std::fclose(file_);
    }
    TraceOut(const TraceOut&) = delete;
    TraceOut& operator=(const TraceOut&) = delete;

    // Copies the lines to the path: false when that fails.
    bool write_to(const std::string& path) {
        if (!file_ || std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) return false;
        FILE* out = std::fopen(path.c_str(), "wb");
        if (!out) return false;
        char buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;)
            if (std::fwrite(buffer, 1, n, out) != n) break;
        bool done = !std::ferror(file_) && !std::ferror(out);
        return std::fclose(out) == 0 && done;
    }

private:
    FILE* file_ = nullptr;
};

// Runs paclook, writing a screenshot whenever it waits; the machine keeps the end state.
Outcome run(const Request& r, sim::Machine& machine) {
    if (!r.shots.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(r.shots, ignored);  // a write failure says the rest
    }
    machine.type_ahead(r.typed);
    machine.press_while_waiting(r.pressed);
    int pause = 0;
    machine.on_wait([&] {
        char name[32];
        std::snprintf(name, sizeof name, "pause-%02d.png", ++pause);
        if (!r.shots.empty()) shoot(r.shots, name, machine.hardware().picture());
    });
    Outcome outcome;
    std::vector<sim_tool::ProgramRun> runs = sim_tool::program_runs(
        sim_tool::program_words(r.line.program_args, r.line.dir), r.line.dir);
    outcome.last = sim_tool::run_in_turn(
        machine, runs, [](const sim_tool::ProgramRun&) {},
        [&](const sim::RunResult& result) {
            write_console(result);
            if (outcome.status == 0 && result.end == sim::RunEnd::exited)
                outcome.status = result.status;
            return true;
        });
    return outcome;
}

void write_results(const Request& r, sim::Machine& machine, const Outcome& outcome,
                   TraceOut& trace) {
    if (outcome.last.end == sim::RunEnd::waiting_for_keys)
        std::fprintf(
            stderr,
            "paclook-sim: paclook waits for a key and --press has none left; run stopped\n");
    if (!r.shots.empty()) shoot(r.shots, "end.png", machine.hardware().picture());
    if (!r.trace_path.empty() && !trace.write_to(r.trace_path))
        std::fprintf(stderr, "paclook-sim: cannot write %s\n", r.trace_path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    Request request = parse(argc, argv);
    sim::Machine machine(request.line.config);
    TraceOut trace(machine, !request.trace_path.empty());
    Outcome outcome = run(request, machine);
    write_results(request, machine, outcome, trace);
    return outcome.status;
}
