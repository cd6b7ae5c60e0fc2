// How the patched archive reaches the disk: in place of the archive as a whole, or at -o;
// a link there replaced and never written through; a write cut short by a signal leaves
// what was there whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>

#include "fixture/patterns.h"
#include "put_runs.h"

using namespace fixture;
using namespace put_test;

namespace {

// An archive of one 15-bit image and its BMP with a pixel painted white.
Bytes archive_and_edit(const TempDir& dir) {
    Bytes archive;
    Bmp bmp =
        one_image_archive(dir, pattern_tim(Pattern::rings, PixelMode::direct15, 8, 4), &archive);
    std::fill_n(bmp.pixels.begin(), 3, 0xFF);
    dir.write("CHARDATA.bmp", write_bmp(bmp));
    return archive;
}

TEST(PutWrite, InPlaceTheArchiveIsReplacedKeepingItsMode) {
    TempDir dir;
    Bytes archive = archive_and_edit(dir);
    chmod((dir / "CHARDATA.PAC").c_str(), 0640);
    ToolResult r = run_put(dir, {"CHARDATA.PAC", "CHARDATA.bmp"});
    ASSERT_EQ(r.status, 0) << r.err;
    Bytes patched = dir.read("CHARDATA.PAC");
    EXPECT_EQ(patched.size(), archive.size());
    EXPECT_FALSE(patched == archive);
    struct stat st;
    ASSERT_EQ(stat((dir / "CHARDATA.PAC").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"CHARDATA.PAC", "CHARDATA.bmp", "o"}));
}

TEST(PutWrite, ALinkAtTheOutputIsReplacedNotWrittenThrough) {
    TempDir dir;
    Bytes archive = archive_and_edit(dir);
    dir.write("target.PAC", {1, 2, 3});
    std::filesystem::create_symlink("target.PAC", dir / "OUT.PAC");
    ToolResult r = run_put(dir, {"-o", "OUT.PAC", "CHARDATA.PAC", "CHARDATA.bmp"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(dir.read("target.PAC") == (Bytes{1, 2, 3}));
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "OUT.PAC"));
    EXPECT_EQ(dir.read("OUT.PAC").size(), archive.size());
    EXPECT_TRUE(dir.read("CHARDATA.PAC") == archive);
}

// The file-size limit ends the run with its signal in the middle of the write.
TEST(PutWrite, ASignalDuringTheWriteLeavesTheOldArchiveWhole) {
    for (bool in_place : {true, false}) {
        TempDir dir;
        Bytes archive = archive_and_edit(dir);
        dir.write("OUT.PAC", archive);
        std::vector<std::string> before = dir.list();
        std::vector<std::string> args = {"CHARDATA.PAC", "CHARDATA.bmp"};
        if (!in_place) args.insert(args.begin(), {"-o", "OUT.PAC"});
        ToolResult r = run_tool(put_binary(), args, dir.path(), (long)archive.size() / 2);
        EXPECT_EQ(r.signal, SIGXFSZ) << r.status << ": " << r.err;
        EXPECT_TRUE(dir.read("CHARDATA.PAC") == archive);
        EXPECT_TRUE(dir.read("OUT.PAC") == archive);
        EXPECT_EQ(dir.list(), before);
    }
}

}  // namespace
