// The host paths that the simulator's tools take as the shell gives them, as one table for
// both: each case converts (-c) from a folder `work` beside the archives' folders and says
// where the BMP files must be. Without an output folder paclook-sim writes them in each
// archive's folder, paclook-view in the folder it was started in.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "fixture/patterns.h"
#include "fixture/temp_dir.h"
#include "tools/sim/tool_process.h"

namespace fixture {

struct PathCase {
    const char* what;
    std::vector<std::string> args;      // "@" stands for the test folder's absolute path
    std::vector<std::string> archives;  // where each archive's three BMP files must be
    bool names_out_dir = false;
};

inline const PathCase path_cases[] = {
    {"an absolute path", {"--", "-c", "@/game/A.PAC"}, {"game/A"}},
    {"a path up and down", {"--", "-c", "../game/A.PAC"}, {"game/A"}},
    {"a pattern in a folder", {"--", "-c", "@/game/*.PAC"}, {"game/A", "game/B"}},
    {"files in two folders, one run each",
     {"--", "-c", "../game/A.PAC", "@/other/C.PAC"},
     {"game/A", "other/C"}},
    {"an output folder from the archive's folder",
     {"--", "-c", "../game/A.PAC", "out"},
     {"game/out/A"},
     true},
    {"an absolute output folder",
     {"--", "-c", "../game/A.PAC", "@/work/out"},
     {"work/out/A"},
     true},
    {"--dir, with an absolute path into another folder",
     {"--dir", "../other", "--", "-c", "@/game/A.PAC"},
     {"other/A"}},
    {"--dir, with a name in it", {"--dir", "../other", "--", "-c", "C.PAC"}, {"other/C"}},
};

// The BMP files below a folder, by their paths from it, sorted.
inline std::vector<std::string> bmps_below(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.path().extension() == ".bmp")
            found.push_back(std::filesystem::relative(e.path(), folder).string());
    std::sort(found.begin(), found.end());
    return found;
}

// Runs every case with the tool that `start` starts (its arguments, its working folder) and
// checks the files; `start` returns the tool's output once it has ended.
inline void check_path_cases(
    const std::function<std::string(const std::vector<std::string>&, const std::string&)>& start,
    bool to_start_folder = false) {
    for (const PathCase& c : path_cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        for (const char* name : {"game/A.PAC", "game/B.PAC", "other/C.PAC"}) {
            dir.make_dir(std::filesystem::path(name).parent_path());
            dir.write(name, three_image_archive());
        }
        for (const char* folder : {"work/out", "game/out"}) dir.make_dir(folder);
        std::vector<std::string> args;
        for (std::string a : c.args) {
            if (a[0] == '@') a = dir.path() + a.substr(1);
            args.push_back(a);
        }
        std::vector<std::string> bmps;
        for (std::string archive : c.archives) {
            if (to_start_folder && !c.names_out_dir)
                archive = "work/" + archive.substr(archive.rfind('/') + 1);
            for (const char* n : {"00", "01", "02"}) bmps.push_back(archive + n + ".bmp");
        }
        std::string console = start(args, dir / "work");
        EXPECT_EQ(bmps_below(dir.path()), bmps) << console;
    }
}

}  // namespace fixture
