/*
 * Prepares what goes on the program's command line: a folder becomes a wildcard pattern if a scan
 * of its top level finds an archive, and the output folder becomes a full path.
 */
#include "paclook_view/view_inputs.h"

#include <cctype>
#include <filesystem>

namespace view {

namespace fs = std::filesystem;

bool holds_archives(const std::string& folder) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        // The dot must be fourth from the end: A.PAC passes, A.PACK does not.
        if (name.size() < 4 || name[name.size() - 4] != '.') continue;
        std::string ext = name.substr(name.size() - 3);
        for (char& c : ext) c = (char)std::toupper((unsigned char)c);
        if (ext == "PAC" && it->is_regular_file(error)) return true;
    }
    return false;
}

void take_folders(std::vector<std::string>& inputs, std::vector<std::string>& notes) {
    std::vector<std::string> taken;
    for (const std::string& input : inputs) {
        std::error_code ignored;
        // A path that cannot be examined counts as no folder and is passed on unchanged.
        if (!fs::is_directory(input, ignored)) {
            taken.push_back(input);
        } else if (holds_archives(input)) {
            taken.push_back(input + (input.back() == '/' ? "*.PAC" : "/*.PAC"));
        } else {
            notes.push_back(input + ": no archive (*.PAC) in this folder");
        }
    }
    inputs.swap(taken);
}

void choose_out_dir(sim_tool::ProgramWords& words, const std::string& out) {
    // A non-empty out replaces a folder that the command line has already named.
    if (out.empty() && words.has_out_dir) return;
    std::error_code ignored;
    words.out_dir = out.empty() ? fs::current_path(ignored).string()
                                : fs::absolute(out, ignored).lexically_normal().string();
    words.has_out_dir = true;
}

}  // namespace view
