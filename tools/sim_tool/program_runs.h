// paclook's arguments as the shell gives them (absolute, relative, several files, a pattern
// in a folder) made into runs on the simulated machine: one run per archive or pattern, in
// order, each with the folder that holds it as the machine's current directory, unless
// --dir names one for all. paclook itself takes one name, and DOS paths from the current
// directory.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/sim/machine.h"

namespace sim_tool {

// paclook's command line: [option] names... [output folder].
struct ProgramWords {
    std::string option;               // "-k", or "" for none
    std::vector<std::string> inputs;  // archives and patterns, as the shell gives them
    std::string out_dir;              // as given; relative to the machine's current directory
    bool has_out_dir = false;
};

// The first argument is the option when it starts with '-' or is '/' and one letter (an
// absolute path is a name). Of two or more names the last is the output folder unless it
// is an existing file or holds a wildcard. `dir` is --dir's folder, "" without it.
ProgramWords program_words(const std::vector<std::string>& args, const std::string& dir);

struct ProgramRun {
    std::string current_dir;        // the host folder that DOS sees as current
    std::vector<std::string> args;  // paclook's arguments: DOS paths from current_dir
    std::string out_dir;            // the host folder that its BMP files go to
};

// Without --dir each name runs in its own folder under its last component; with it, in
// DIR, relative names as they are and absolute ones made relative to DIR. An absolute
// output folder is made relative to each run's folder. No name: one run of the option
// alone, which paclook answers with its usage.
std::vector<ProgramRun> program_runs(const ProgramWords& words, const std::string& dir);

// Whether a run's end stops the runs behind it: ESC ended it, as it ends a pattern, or it
// waited for a key that the script did not have.
bool ends_the_sequence(const sim::RunResult& result);

// Runs each in turn on the machine until one ends the sequence or `go_on`, told of each
// result, says no; `started` is told of each run before it. Returns the last result.
sim::RunResult run_in_turn(sim::Machine& machine, const std::vector<ProgramRun>& runs,
                           const std::function<void(const ProgramRun&)>& started,
                           const std::function<bool(const sim::RunResult&)>& go_on);

}  // namespace sim_tool
