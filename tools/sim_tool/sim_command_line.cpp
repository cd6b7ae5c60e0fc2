#include "sim_tool/sim_command_line.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "paclook_version.h"

namespace sim_tool {

const char machine_options_usage[] =
    "  --machine KIND   ibm, pc9801, pc9821 (started in 16 colours), pc9821-256 (256-colour\n"
    "                   mode already on); default pc9821\n"
    "  --board          an accelerator board with its driver (PC-98 kinds only)\n"
    "  --line30         a resident 30-line text extension is installed\n"
    "  --ems PAGES      expanded memory in 16 KiB pages, 0 for none, at most 4096; default 256\n"
    "  --dir DIR        the host folder that DOS sees as current; default the folder that\n"
    "                   holds each archive\n";

namespace {

bool kind_named(const std::string& name, sim::MachineKind& kind) {
    static const struct {
        const char* name;
        sim::MachineKind kind;
    } kinds[] = {
        {"ibm", sim::MachineKind::ibm},
        {"pc9801", sim::MachineKind::pc9801},
        {"pc9821", sim::MachineKind::pc9821_16},
        {"pc9821-256", sim::MachineKind::pc9821_256},
    };
    for (const auto& k : kinds)
        if (name == k.name) {
            kind = k.kind;
            return true;
        }
    return false;
}

// Only plain decimal digits: strtoul would take "-1", " 7" or "12abc".
bool page_count(const std::string& text, uint32_t& pages) {
    if (text.empty()) return false;
    uint32_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (uint32_t)(c - '0');
        if (n > max_ems_pages) return false;  // before it could overflow
    }
    pages = n;
    return true;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The shared options; returns false for a word that is none of them.
bool machine_option(const std::string& word, const std::function<std::string()>& value,
                    CommandLine& line, std::string& error) {
    sim::MachineConfig& config = line.config;
    if (word == "--machine") {
        std::string name = value();
        if (error.empty() && !kind_named(name, config.kind))
            error = "unknown machine kind: " + name;
    } else if (word == "--board") {
        config.board = true;
    } else if (word == "--line30") {
        config.line30 = true;
    } else if (word == "--ems") {
        std::string text = value();
        if (error.empty() && !page_count(text, config.ems_pages))
            error = "--ems needs a whole number of pages from 0 to 4096: " + text;
    } else if (word == "--dir") {
        std::string dir = value();
        std::error_code ignored;
        if (error.empty() && !std::filesystem::is_directory(dir, ignored))
            error = "not a directory: " + dir;
        config.current_dir = dir;
        line.dir = dir;
    } else {
        return false;
    }
    return true;
}

}  // namespace

std::string parse_command_line(int argc, char** argv, const std::vector<ToolOption>& own,
                               CommandLine& line) {
    line.config.kind = sim::MachineKind::pc9821_16;
    std::string error;
    int i = 1;
    for (; i < argc && error.empty(); ++i) {
        std::string word = argv[i];
        if (word == "--") {
            ++i;
            break;
        }
        if (word == "-h" || word == "--help" || word == "--version") {
            (word == "--version" ? line.version : line.help) = true;
            return "";
        }
        if (word.compare(0, 2, "--") != 0) break;
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                error = word + " needs a value";
                return "";
            }
            return argv[++i];
        };
        if (machine_option(word, value, line, error)) continue;
        const ToolOption* option = nullptr;
        for (const ToolOption& o : own)
            if (word == o.name) option = &o;
        if (!option) return "unknown option " + word;
        std::string v = option->value ? value() : "";
        if (error.empty()) error = option->apply(v);
    }
    if (!error.empty()) return error;
    if (line.config.board && line.config.kind == sim::MachineKind::ibm)
        return "--board needs a PC-98 machine kind, not ibm";
    line.program_args.assign(argv + i, argv + argc);
    return "";
}

ToolOption text_option(const char* name, const char* value, const char* help, std::string& into) {
    return {name, value, help, [&into](const std::string& v) {
                into = v;
                return std::string();
            }};
}

ToolOption flag_option(const char* name, const char* help, bool& into) {
    return {name, nullptr, help, [&into](const std::string&) {
                into = true;
                return std::string();
            }};
}

ToolOption keys_option(const char* name, const char* help, std::string& into) {
    return {name, "KEYS", help, [&into](const std::string& v) { return unescape_keys(v, into); }};
}

std::string usage_of(const char* tool, const std::vector<ToolOption>& own, const char* closing) {
    std::string usage = std::string("usage: ") + tool + " [options] [--] paclook-arguments...\n";
    usage += machine_options_usage;
    for (const ToolOption& o : own) {
        std::string left = std::string(o.name) + (o.value ? std::string(" ") + o.value : "");
        left.resize(std::max<size_t>(left.size() + 2, 17), ' ');
        usage += "  " + left + o.help + "\n";
    }
    usage += "  -h, --help       this text\n  --version        the version\n";
    return usage + closing;
}

void parse_or_exit(const char* tool, int argc, char** argv, const std::vector<ToolOption>& own,
                   const char* closing, CommandLine& line) {
    std::string usage = usage_of(tool, own, closing);
    std::string error = parse_command_line(argc, argv, own, line);
    if (!error.empty()) refuse(tool, error, usage.c_str());
    if (line.version)
        std::printf("%s %s (paclook on a simulated PC-98)\n", tool, PACLOOK_VERSION);
    else if (line.help)
        std::fputs(usage.c_str(), stdout);
    else
        return;
    std::exit(std::fflush(stdout) == 0 ? 0 : 1);
}

std::string unescape_keys(const std::string& text, std::string& keys) {
    keys.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            keys += text[i];
            continue;
        }
        if (++i == text.size()) return "a key escape is cut off at the end: " + text;
        switch (text[i]) {
        case 'e': keys += '\x1b'; break;
        case 'r': keys += '\r'; break;
        case 'n': keys += '\n'; break;
        case 't': keys += '\t'; break;
        case '\\': keys += '\\'; break;
        case 'x': {
            int high = i + 2 < text.size() ? hex_digit(text[i + 1]) : -1;
            int low = high >= 0 ? hex_digit(text[i + 2]) : -1;
            if (low < 0) return "\\x needs two hex digits: " + text;
            keys += (char)(high * 16 + low);
            i += 2;
            break;
        }
        default: return std::string("unknown key escape \\") + text[i] + ": " + text;
        }
    }
    return "";
}

void refuse(const char* tool, const std::string& message, const char* usage) {
    std::fprintf(stderr, "%s: %s\n%s", tool, message.c_str(), usage);
    std::exit(2);
}

}  // namespace sim_tool
