#include "sim_tool/program_runs.h"

#include <filesystem>

#include "platform/posix/disc_files.h"

namespace sim_tool {

namespace fs = std::filesystem;

namespace {

bool is_option(const std::string& word) {
    return !word.empty() && (word[0] == '-' || (word[0] == '/' && word.size() <= 2));
}

bool has_wildcard(const std::string& name) { return name.find_first_of("*?") != name.npos; }

bool is_absolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

// A name as the host finds it: from the shell's folder, or from --dir's.
std::string host_name(const std::string& name, const std::string& dir) {
    std::string path = dir.empty() || is_absolute(name) ? name : dir + "/" + name;
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// An absolute host path as a path from `folder`; the folder's links are resolved, since
// ".." from a link leads to the parent of what it points at.
std::string relative_to(const std::string& path, const std::string& folder) {
    std::error_code ignored;
    fs::path from = fs::weakly_canonical(fs::absolute(folder, ignored), ignored);
    fs::path to = fs::weakly_canonical(path, ignored);
    std::string relative = to.lexically_relative(from).string();
    return relative.empty() ? path : relative;
}

struct Placed {
    std::string folder, name;
};

// The end of the disc image that a path passes through ("GAME.cue/DATA/A.PAC"), or npos.
size_t disc_image_end(const std::string& name) {
    std::error_code ignored;
    for (size_t slash = name.find('/', 1); slash != name.npos; slash = name.find('/', slash + 1))
        if (fs::is_regular_file(name.substr(0, slash), ignored)) return slash;
    return name.npos;
}

// Where a name runs without --dir: in the folder before its last '/', under what follows;
// a path through a disc image in the image's folder. A DOS path (drive, '\'), a wildcard
// among the folders or a name that ends in '/' is handed on as it is.
Placed placed(const std::string& name) {
    size_t slash = name.rfind('/');
    size_t image_end = disc_image_end(name);
    if (image_end != name.npos) slash = name.rfind('/', image_end - 1);
    bool dos_drive = name.size() >= 2 && name[1] == ':';
    if (slash == name.npos || slash + 1 == name.size() || dos_drive ||
        has_wildcard(name.substr(0, slash)))
        return {".", name};
    return {slash == 0 ? "/" : name.substr(0, slash), name.substr(slash + 1)};
}

}  // namespace

ProgramWords program_words(const std::vector<std::string>& args, const std::string& dir) {
    ProgramWords words;
    size_t first = 0;
    if (!args.empty() && is_option(args[0])) words.option = args[first++];
    words.inputs.assign(args.begin() + (long)first, args.end());
    if (words.inputs.size() >= 2) {
        const std::string& last = words.inputs.back();
        std::error_code ignored;
        if (!has_wildcard(last) && !fs::is_regular_file(host_name(last, dir), ignored)) {
            words.out_dir = last;
            words.has_out_dir = true;
            words.inputs.pop_back();
        }
    }
    // A disc image named alone is a folder of archives: a run for each.
    std::vector<std::string> inputs;
    for (const std::string& input : words.inputs)
        if (!disc_archives(input, host_name(input, dir), &inputs)) inputs.push_back(input);
    words.inputs = inputs;
    return words;
}

std::vector<ProgramRun> program_runs(const ProgramWords& words, const std::string& dir) {
    std::vector<ProgramRun> runs;
    auto add = [&](const std::string& folder, const std::string& name) {
        ProgramRun run;
        run.current_dir = folder;
        if (!words.option.empty()) run.args.push_back(words.option);
        if (!name.empty()) run.args.push_back(name);
        run.out_dir = folder;
        if (words.has_out_dir) {
            bool absolute = is_absolute(words.out_dir);
            run.args.push_back(absolute ? relative_to(words.out_dir, folder) : words.out_dir);
            run.out_dir = absolute ? words.out_dir : host_name(words.out_dir, folder);
        }
        runs.push_back(run);
    };
    for (const std::string& input : words.inputs) {
        if (!dir.empty()) {
            add(dir, is_absolute(input) ? relative_to(input, dir) : input);
        } else {
            Placed p = placed(input);
            add(p.folder, p.name);
        }
    }
    if (runs.empty()) add(dir.empty() ? "." : dir, "");
    return runs;
}

bool ends_the_sequence(const sim::RunResult& result) {
    const int16_t esc = 0x1B;
    return result.end == sim::RunEnd::waiting_for_keys || result.last_key == esc;
}

sim::RunResult run_in_turn(sim::Machine& machine, const std::vector<ProgramRun>& runs,
                           const std::function<void(const ProgramRun&)>& started,
                           const std::function<bool(const sim::RunResult&)>& go_on) {
    sim::RunResult result;
    for (const ProgramRun& run : runs) {
        started(run);
        machine.change_dir(run.current_dir);
        result = machine.run(run.args);
        if (!go_on(result) || ends_the_sequence(result)) break;
    }
    return result;
}

}  // namespace sim_tool
