// The command line of the tools that run paclook on the simulated machine (paclook-sim,
// paclook-view): the machine options they share, each tool's own options, then
// paclook's arguments. One parser, so that both tools take and refuse the same words.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/sim/machine.h"

namespace sim_tool {

// The usage lines of the shared machine options.
extern const char machine_options_usage[];
// The largest expanded memory a machine may have: 64 MiB, as the host converter has.
constexpr uint32_t max_ems_pages = 4096;

struct ToolOption {
    const char* name;   // "--shots"
    const char* value;  // what the value is, as the usage names it ("DIR"); null for a flag
    const char* help;   // the rest of its usage line
    // Takes the option's value (empty for a flag); returns why it is refused, or "".
    std::function<std::string(const std::string& value)> apply;
};

// Options that keep their value as it is, that set a flag, and that take keys.
ToolOption text_option(const char* name, const char* value, const char* help, std::string& into);
ToolOption flag_option(const char* name, const char* help, bool& into);
ToolOption keys_option(const char* name, const char* help, std::string& into);

// "usage: TOOL [options] [--] paclook-arguments...", the machine options, the tool's own,
// then the closing text.
std::string usage_of(const char* tool, const std::vector<ToolOption>& own, const char* closing);

struct CommandLine {
    sim::MachineConfig config;
    std::vector<std::string> program_args;  // paclook's own arguments
    std::string dir;                        // --dir's folder, "" when it was not given
    bool help = false;                      // --help or -h
    bool version = false;                   // --version
};

// Reads argv into `line`; returns why the command line is refused, or "".
std::string parse_command_line(int argc, char** argv, const std::vector<ToolOption>& own,
                               CommandLine& line);

// parse_command_line for a tool's main: --help (-h) prints the usage, --version the
// version, each exiting 0; a refused
// command line exits through refuse.
void parse_or_exit(const char* tool, int argc, char** argv, const std::vector<ToolOption>& own,
                   const char* closing, CommandLine& line);

// KEYS with \e (ESC), \r, \n, \t, \\ and \xHH as key codes; returns why it is refused, or "".
std::string unescape_keys(const std::string& text, std::string& keys);

// The tool's message and its usage on standard error, exit status 2.
[[noreturn]] void refuse(const char* tool, const std::string& message, const char* usage);

}  // namespace sim_tool
