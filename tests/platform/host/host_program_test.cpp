// The Linux program as a user runs it, its standard output compared byte for byte.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixture/console_text.h"
#include "fixture/patterns.h"
#include "host_run.h"

using namespace fixture;

namespace {

Bytes archive(int images) {
    std::vector<Bytes> tims;
    for (int i = 0; i < images; ++i)
        tims.push_back(pattern_tim(Pattern::colour_bars, PixelMode::direct15, 16, 4));
    return images == 1 ? build_pac(Layout::offset_table, 0x2E3C, tims)
                       : build_pac(Layout::slot_directory, 0x0848, tims);
}

TEST(HostProgram, ConvertsWithoutAScreenAndExitsZero) {
    TempDir dir;
    dir.write("GAME.PAC", archive(3));
    Output o = run_paclook(dir, {"GAME.PAC"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, banner() + "GAME.PAC\n\n");
    EXPECT_EQ(dir.list(),
              (std::vector<std::string>{"GAME.PAC", "GAME00.bmp", "GAME01.bmp", "GAME02.bmp"}));
}

// Keys typed ahead, in a file or a pipe (left open): ESC stops the run at the first image;
// a pipe with nothing in it, or one key that is no ESC, lets it convert every image.
TEST(HostProgram, KeysTypedAheadOnStandardInputAreRead) {
    struct Case {
        const char* what;
        std::string keys;
        bool pipe;
        bool stops;
    };
    const Case cases[] = {
        {"ESC in a file", "\x1b", false, true},
        {"ESC in a pipe", "\x1b", true, true},
        {"another key, then ESC, in a pipe", "x\x1b", true, true},
        {"an empty pipe", "", true, false},
        {"another key in a pipe", "x", true, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("GAME.PAC", archive(3));
        HostRun run;
        run.args = {"-c", "GAME.PAC"};
        run.input = c.keys;
        run.stdin_pipe = c.pipe;
        Output o = run_host(dir, run);
        EXPECT_EQ(o.status, 0) << c.what;
        if (c.stops) {
            EXPECT_EQ(o.out, banner() + "GAME.PAC" + aborted() + "\n") << c.what;
            EXPECT_EQ(dir.list().size(), c.keys.size() == 1 ? 2u : 3u) << c.what;
        } else {
            EXPECT_EQ(o.out, banner() + "GAME.PAC\n\n") << c.what;
            EXPECT_EQ(dir.list().size(), 4u) << c.what;
        }
    }
}

TEST(HostProgram, WildcardMatchesWithoutRegardToCaseInByteOrder) {
    TempDir dir;
    dir.write("b.pac", archive(1));
    dir.write("A.PAC", archive(1));
    dir.write("c.Pac", archive(1));
    dir.write("d.pacx", archive(1));
    dir.make_dir("e.pac");
    Output o = run_paclook(dir, {"*.PAC"});
    EXPECT_EQ(o.out, banner() + "A.PAC\nb.pac\nc.Pac\n\n");
}

TEST(HostProgram, AbsolutePathsAndSlashesWork) {
    TempDir dir;
    dir.make_dir("in/sub");
    dir.make_dir("out");
    dir.write("in/sub/TITLE.PAC", archive(1));
    Output o = run_paclook(dir, {"/c", dir / "in/sub/TITLE.PAC", dir / "out"});
    EXPECT_EQ(o.out, banner() + "TITLE.PAC\n\n");
    EXPECT_TRUE(dir.exists("out/TITLE.bmp"));
    o = run_paclook(dir, {dir / "in/sub/*.pac", "out\\"});
    EXPECT_EQ(o.out, banner() + "TITLE.PAC\n\n");
}

TEST(HostProgram, MessagesForMissingInputDirectoryAndDrive) {
    TempDir dir;
    dir.write("GAME.PAC", archive(1));
    EXPECT_EQ(run_paclook(dir, {"NONE.PAC"}).out, banner() + "NONE.PAC" + no_input() + "\n");
    EXPECT_EQ(run_paclook(dir, {"GAME.PAC", "nowhere"}).out, banner() + no_out_dir() + "\n");
    EXPECT_EQ(run_paclook(dir, {"GAME.PAC", "B:"}).out,
              banner() + "GAME.PAC" + cannot_create() + "\n");
    EXPECT_EQ(run_paclook(dir, {}).out, banner() + usage() + "\n");
}

// The small file stays in the stream's buffer until the close, where the limit stops it.
TEST(HostProgram, AWriteThatFailsAtTheCloseIsReported) {
    TempDir dir;
    dir.make_dir("out");
    dir.write("GAME.PAC", archive(1));
    HostRun run;
    run.args = {"GAME.PAC", "out"};
    run.file_size_limit = 100;
    EXPECT_EQ(run_host(dir, run).out, banner() + "GAME.PAC" + cannot_write() + "\n");
    EXPECT_EQ(dir.list("out"), std::vector<std::string>{});
}

}  // namespace

// More archives than the logic's own record of names holds: a second run into the same
// folder takes the files of the first for files from before the run and replaces them.
TEST(HostProgram, ARerunOfManyArchivesWritesTheSameFilesWithoutANote) {
    TempDir dir;
    dir.make_dir("out");
    std::vector<std::string> expected;
    for (int i = 0; i < 300; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "N%03d", i);
        dir.write(std::string(name) + ".PAC", archive(1));
        expected.push_back(std::string(name) + ".bmp");
    }
    for (int run = 0; run < 2; ++run) {
        Output o = run_paclook(dir, {"-c", "*.PAC", "out"});
        EXPECT_EQ(o.status, 0) << run;
        EXPECT_EQ(o.err, "") << run;
        EXPECT_EQ(o.out.find("->"), std::string::npos) << run;
        EXPECT_EQ(dir.list("out"), expected) << run;
    }
}

// Input names of bytes that are not UTF-8 text keep a visible stem: each such byte as '_',
// cut within the eight bytes as any other; a character is never cut in two.
TEST(HostProgram, OutputNamesOfBytesThatAreNoTextKeepTheirStem) {
    struct Case {
        const char* what;
        std::string archive;  // without ".PAC"
        int images;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {"short, two bytes of no character", "\xff\xfe", 1, {"__.bmp"}},
        {"long, bytes that only continue one", std::string(9, '\x80'), 1, {"________.bmp"}},
        {"several images",
         std::string(9, '\x80'),
         3,
         {"______00.bmp", "______01.bmp", "______02.bmp"}},
        {"text and a stray byte", "A\xc3\xa4\xff", 1, {"A\xc3\xa4_.bmp"}},
        {"a character at the cut", "ABCDEFG\xc3\xa4", 1, {"ABCDEFG.bmp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.make_dir("out");
        dir.write(c.archive + ".PAC", archive(c.images));
        Output o = run_paclook(dir, {"-c", c.archive + ".PAC", "out"});
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(dir.list("out"), c.files);
    }
}
