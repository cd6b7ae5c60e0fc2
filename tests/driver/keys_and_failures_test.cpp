// The pause in converter runs (ESC between images) and the failures that end a run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fixture/patterns.h"
#include "fixture/sim_machine.h"

using namespace fixture;

namespace {

struct KeyCase {
    const char* what;
    std::string typed_ahead;
    std::vector<std::string> written;
    bool aborted;
};

TEST(ConverterKeys, EachPauseReadsOnePendingKey) {
    const KeyCase cases[] = {
        {"ESC first stops after the first image", "\x1b", {"AB00.bmp"}, true},
        {"ESC second stops after the second", "x\x1b", {"AB00.bmp", "AB01.bmp"}, true},
        {"S never saves or waits", "sS", {"AB00.bmp", "AB01.bmp", "AB02.bmp"}, false},
        {"no keys", "", {"AB00.bmp", "AB01.bmp", "AB02.bmp"}, false},
    };
    for (const KeyCase& c : cases) {
        SimMachine s;
        s.dir.write("AB.PAC", three_image_archive());
        s.machine.type_ahead(c.typed_ahead);
        sim::RunResult r = s.machine.run({"-c", "AB.PAC"});
        EXPECT_EQ(r.end, sim::RunEnd::exited) << c.what;
        EXPECT_EQ(r.console, banner() + "AB.PAC" + (c.aborted ? aborted() + "\n" : "\n\n"))
            << c.what;
        std::vector<std::string> expected = c.written;
        expected.insert(expected.begin(), "AB.PAC");
        EXPECT_EQ(s.dir.list(), expected) << c.what;
        EXPECT_EQ(s.machine.ems().handles_in_use(), 0) << c.what;
        // An ESC ends the run inside the walk, with the archive still open.
        if (!c.aborted) SimMachine::expect_nothing_left(r);
    }
}

TEST(ConverterKeys, AbortStopsTheFilesAfterTheCurrentOne) {
    SimMachine s;
    s.dir.write("A.PAC", three_image_archive());
    s.dir.write("B.PAC", three_image_archive());
    s.machine.type_ahead("\x1b");
    EXPECT_EQ(s.run({"*.PAC"}), banner() + "A.PAC" + aborted() + "\n");
    EXPECT_FALSE(s.dir.exists("B00.bmp"));
}

TEST(Failures, FullDiskStopsTheRunAndKeepsWhatWasWritten) {
    // Room for the first file (1078 + 64 bytes) and part of the second.
    SimMachine s(256, 1078 + 64 + 600);
    s.dir.write("AB.PAC", three_image_archive());
    EXPECT_EQ(s.run({"AB.PAC"}), banner() + "AB.PAC" + cannot_write() + "\n");
    EXPECT_EQ(s.dir.read("AB00.bmp").size(), 1142u);
    EXPECT_LT(s.dir.read("AB01.bmp").size(), 1142u);  // partly written, not removed
    EXPECT_FALSE(s.dir.exists("AB02.bmp"));
    EXPECT_EQ(s.machine.ems().handles_in_use(), 0);
}

// A 15-bit image of 90,054 bytes of BMP, more than one buffer of rows: the disk fills in
// the first run of rows, at its end and in the next, and the file keeps just what fitted.
TEST(Failures, FullDiskAmongTheRowsKeepsExactlyTheBytesThatFit) {
    Bytes tim = pattern_tim(Pattern::rings, PixelMode::direct15, 100, 300);
    Bytes archive = build_pac(Layout::single_image, 0x2EEC, {tim});
    SimMachine whole;
    whole.dir.write("ONE.PAC", archive);
    whole.run({"ONE.PAC"});
    Bytes bmp = whole.dir.read("ONE.bmp");
    ASSERT_EQ(bmp.size(), 54u + 300 * 300);
    for (size_t fits :
         {size_t{54 + 300 * 3 + 17}, size_t{65535}, size_t{65536}, size_t{54 + 300 * 250}}) {
        SimMachine s(256, (int64_t)fits);
        s.dir.write("ONE.PAC", archive);
        EXPECT_EQ(s.run({"ONE.PAC"}), banner() + "ONE.PAC" + cannot_write() + "\n") << fits;
        EXPECT_EQ(s.dir.read("ONE.bmp"), Bytes(bmp.begin(), bmp.begin() + (long)fits)) << fits;
    }
}

TEST(Failures, FullDiskAtTheFirstHeaderByte) {
    SimMachine s(256, 0);
    s.dir.write("AB.PAC", three_image_archive());
    EXPECT_EQ(s.run({"AB.PAC"}), banner() + "AB.PAC" + cannot_write() + "\n");
}

// The simulated machine writes in place, as DOS does; a FIFO at the name still cannot hang it.
TEST(Failures, AFifoAtTheOutputNameCannotBeCreated) {
    SimMachine s;
    s.dir.write("AB.PAC", three_image_archive());
    mkfifo((s.dir / "AB00.bmp").c_str(), 0644);
    alarm(30);  // an open that waits for a reader ends the test here
    EXPECT_EQ(s.run({"AB.PAC"}), banner() + "AB.PAC" + cannot_create() + "\n");
    alarm(0);
}

}  // namespace
