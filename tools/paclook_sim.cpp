// paclook-sim: runs paclook on the simulated machine. Prints paclook's console output
// unchanged, writes a PNG of what the monitor shows at every wait after an image and one
// after the run, and the trace of every machine access. Always exits 0 once it has run.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sim/machine.h"
#include "png_writer.h"

namespace {

const char usage[] =
    "usage: paclook-sim [options] [--] paclook-arguments...\n"
    "  --machine KIND   ibm, pc9801, pc9821 (started in 16 colours), pc9821-256 (256-colour\n"
    "                   mode already on); default pc9821\n"
    "  --board          an accelerator board with its driver (PC-98 kinds only)\n"
    "  --line30         a resident 30-line text extension is installed\n"
    "  --ems PAGES      expanded memory in 16 KiB pages, 0 for none; default 256\n"
    "  --dir DIR        the host folder that DOS sees as current; default .\n"
    "  --type KEYS      keys typed ahead, before the program reads any\n"
    "  --press KEYS     keys pressed one at a time whenever the program waits\n"
    "  --shots DIR      PNG screenshots: pause-NN.png at every wait, end.png after the run\n"
    "  --trace FILE     the trace of every port, memory, BIOS and board access\n"
    "KEYS may hold \\e (ESC), \\r, \\n, \\t, \\\\ and \\xHH.\n";

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "paclook-sim: %s\n%s", message.c_str(), usage);
    std::exit(2);
}

std::string unescape(const std::string& text) {
    std::string keys;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            keys += text[i];
            continue;
        }
        char c = text[++i];
        switch (c) {
        case 'e': keys += '\x1b'; break;
        case 'r': keys += '\r'; break;
        case 'n': keys += '\n'; break;
        case 't': keys += '\t'; break;
        case 'x':
            if (i + 2 >= text.size()) fail("\\x needs two hex digits");
            keys += (char)std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16);
            i += 2;
            break;
        default: keys += c; break;
        }
    }
    return keys;
}

sim::MachineKind kind_named(const std::string& name) {
    if (name == "ibm") return sim::MachineKind::ibm;
    if (name == "pc9801") return sim::MachineKind::pc9801;
    if (name == "pc9821") return sim::MachineKind::pc9821_16;
    if (name == "pc9821-256") return sim::MachineKind::pc9821_256;
    fail("unknown machine kind: " + name);
}

void shoot(const std::string& folder, const std::string& name, const sim::Picture& picture) {
    std::string path = folder + "/" + name;
    if (!png::write_rgb(path, picture.width, picture.height, picture.rgb))
        std::fprintf(stderr, "paclook-sim: cannot write %s\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    sim::MachineConfig config;
    config.kind = sim::MachineKind::pc9821_16;
    std::string typed, pressed, shots, trace_path;
    std::vector<std::string> args;
    int i = 1;
    auto value = [&](const char* option) -> std::string {
        if (i + 1 >= argc) fail(std::string(option) + " needs a value");
        return argv[++i];
    };
    for (; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--") { ++i; break; }
        if (a.compare(0, 2, "--") != 0) break;
        if (a == "--machine") config.kind = kind_named(value("--machine"));
        else if (a == "--board") config.board = true;
        else if (a == "--line30") config.line30 = true;
        else if (a == "--ems") config.ems_pages = (uint32_t)std::strtoul(value("--ems").c_str(), nullptr, 10);
        else if (a == "--dir") config.current_dir = value("--dir");
        else if (a == "--type") typed = unescape(value("--type"));
        else if (a == "--press") pressed = unescape(value("--press"));
        else if (a == "--shots") shots = value("--shots");
        else if (a == "--trace") trace_path = value("--trace");
        else if (a == "--help") { std::fputs(usage, stdout); return 0; }
        else fail("unknown option " + a);
    }
    for (; i < argc; ++i) args.push_back(argv[i]);

    if (!shots.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(shots, ignored);  // a write failure says the rest
    }
    sim::Machine machine(config);
    machine.type_ahead(typed);
    machine.press_while_waiting(pressed);
    int pause = 0;
    machine.on_wait([&] {
        char name[32];
        std::snprintf(name, sizeof name, "pause-%02d.png", ++pause);
        if (!shots.empty()) shoot(shots, name, machine.hardware().picture());
    });
    sim::RunResult result = machine.run(args);

    std::fwrite(result.console.data(), 1, result.console.size(), stdout);
    std::fflush(stdout);
    if (result.end == sim::RunEnd::waiting_for_keys)
        std::fprintf(stderr, "paclook-sim: paclook waits for a key and --press has none left; run stopped\n");
    if (!shots.empty()) shoot(shots, "end.png", machine.hardware().picture());
    if (!trace_path.empty()) {
        std::ofstream trace(trace_path);
        for (const std::string& line : machine.hardware().trace.lines()) trace << line << '\n';
        if (!trace) std::fprintf(stderr, "paclook-sim: cannot write %s\n", trace_path.c_str());
    }
    return 0;
}
