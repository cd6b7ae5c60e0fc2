// Splitting input paths into drive, directory, name and extension.
#include <gtest/gtest.h>

#include <cstring>

#include "driver/run_loop.h"
#include "fixture/sim_machine.h"
#include "shared/program_state.h"

using namespace fixture;

namespace {

struct SplitCase {
    const char* path;
    const char *drive, *dir, *name, *ext, *whole_ext;
};

TEST(SplitPath, Parts) {
    const SplitCase cases[] = {
        {"GAME.PAC", "", "", "GAME", ".PAC", ".PAC"},
        {"B:\\DATA\\CHARDATA.PAC", "B:", "\\DATA\\", "CHARDATA", ".PAC", ".PAC"},
        {"  A:X.Y", "A:", "", "X", ".Y", ".Y"},
        {"dir/sub/file.pac", "", "dir/sub/", "file", ".pac", ".pac"},
        {"a.b\\c", "", "a.b\\", "c", "", ""},
        {"LONGFILENAME.PACX", "", "", "LONGFILE", ".PAC", ".PACX"},
        {"x.tar.gz", "", "", "x.tar", ".gz", ".gz"},
        {"README", "", "", "README", "", ""},
        {"", "", "", "", "", ""},
    };
    for (const SplitCase& c : cases) {
        SimMachine s;
        s.call([&] {
            split_path(c.path);
            EXPECT_STREQ(program.src_drive, c.drive) << c.path;
            EXPECT_STREQ(program.src_dir, c.dir) << c.path;
            EXPECT_STREQ(program.src_name, c.name) << c.path;
            EXPECT_STREQ(program.src_ext, c.ext) << c.path;
            EXPECT_STREQ(path_extension(c.path), c.whole_ext) << c.path;
        });
    }
}

TEST(SplitPath, DirectoryLongerThanItsBufferIsCut) {
    SimMachine s;
    std::string path = std::string(2000, 'd') + "\\F.PAC";
    s.call([&] {
        split_path(path.c_str());
        EXPECT_EQ(std::strlen(program.src_dir), (size_t)path_max - 1);
        EXPECT_STREQ(program.src_name, "F");
    });
}

}  // namespace
