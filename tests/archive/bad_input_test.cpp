// Malformed archives and images: every one ends in defined output, never a crash, a hang or
// a file outside the output directory.
#include <gtest/gtest.h>

#include <cctype>

#include "fixture/bmp_expect.h"
#include "fixture/bmp_header.h"
#include "fixture/patterns.h"
#include "fixture/sim_machine.h"

using namespace fixture;

namespace {

// An offset-table archive (row 2E3Ch, one image) whose only image is the given bytes,
// placed so that the file ends right behind them: a cut image is cut by the end of file.
Bytes archive_ending_in(const Bytes& tim) {
    uint64_t size = 0x2E3C;
    while (size < offset_table_at + 4 + entry_header_size + tim.size()) size += size_row_period;
    Bytes pac(size - tim.size(), 0x33);
    put_u32_at(pac, offset_table_at, (uint32_t)(pac.size() - entry_header_size));
    pac.insert(pac.end(), tim.begin(), tim.end());
    return pac;
}

Bytes cut(Bytes b, size_t length) {
    b.resize(length);
    return b;
}

const Bytes clut8 = pattern_tim(Pattern::rings, PixelMode::clut8, 8, 4);  // 20 + 512 + 12 + 32
const Bytes clut4 = pattern_tim(Pattern::rings, PixelMode::clut4, 8, 4);  // 20 + 32 + 12 + 16
const Bytes direct = pattern_tim(Pattern::gradient, PixelMode::direct15, 4, 3);

enum class Outcome { nothing, written };

struct BadCase {
    const char* what;
    Bytes tim;
    Outcome outcome;
    int width, height;  // of the BMP written
};

class BadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInput, EndsInDefinedOutput) {
    const BadCase& c = GetParam();
    for (uint32_t ems : {256u, 0u}) {
        SimMachine s(ems);
        s.dir.make_dir("OUT");
        s.dir.write("BAD.PAC", archive_ending_in(c.tim));
        sim::RunResult r = s.machine.run({"BAD.PAC", "OUT"});
        EXPECT_EQ(r.end, sim::RunEnd::exited);
        EXPECT_EQ(r.console, banner() + "BAD.PAC\n\n");
        SimMachine::expect_nothing_left(r);
        EXPECT_EQ(s.machine.ems().handles_in_use(), 0) << c.what;
        EXPECT_EQ(s.dir.list(), (std::vector<std::string>{"BAD.PAC", "OUT"}));
        std::vector<std::string> out = s.dir.list("OUT");
        if (c.outcome == Outcome::nothing) {
            EXPECT_TRUE(out.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(out, std::vector<std::string>{"BAD.bmp"}) << c.what;
        Bytes bmp = s.dir.read("OUT/BAD.bmp");
        BmpHeader h;
        ASSERT_TRUE(read_bmp_header(bmp, &h)) << c.what;
        EXPECT_EQ(h.width, (uint32_t)c.width) << c.what;
        EXPECT_EQ(h.height, (uint32_t)c.height) << c.what;
        EXPECT_EQ(h.file_size, bmp.size()) << c.what;  // rows the file lacks are still written
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadInput,
    ::testing::Values(
        BadCase{"header cut after 19 bytes", cut(direct, 19), Outcome::nothing, 0, 0},
        BadCase{"empty", {}, Outcome::nothing, 0, 0},
        BadCase{"version 1", with_u16(direct, 0, 0x0110), Outcome::nothing, 0, 0},
        BadCase{"reserved word set", with_u16(direct, 2, 1), Outcome::nothing, 0, 0},
        BadCase{"4-bit without CLUT", with_u16(direct, 4, 0), Outcome::nothing, 0, 0},
        BadCase{"8-bit without CLUT", with_u16(direct, 4, 1), Outcome::nothing, 0, 0},
        BadCase{"24-bit", with_u16(direct, 4, 3), Outcome::nothing, 0, 0},
        BadCase{"mixed", with_u16(direct, 4, 4), Outcome::nothing, 0, 0},
        BadCase{"15-bit with CLUT flag", with_u16(direct, 4, 10), Outcome::nothing, 0, 0},
        BadCase{"high flag bits ignored", with_u16(clut8, 6, 0x1234), Outcome::written, 8, 4},
        BadCase{"pixels cut short", cut(direct, 20 + 7), Outcome::written, 4, 3},
        BadCase{"8-bit pixels cut short", cut(clut8, 532 + 12 + 5), Outcome::written, 8, 4},
        BadCase{"CLUT cut short", cut(clut4, 30), Outcome::written, 0, 0},
        BadCase{"width words beyond 1024", with_u16(direct, 16, 1025), Outcome::nothing, 0, 0},
        BadCase{"height beyond 512", with_u16(direct, 18, 513), Outcome::nothing, 0, 0},
        BadCase{"height FFFFh", with_u16(direct, 18, 0xFFFF), Outcome::nothing, 0, 0},
        BadCase{"CLUT image width beyond 1024", with_u16(clut4, 44 + 16, 0xFFFF), Outcome::nothing,
                0, 0},
        BadCase{"widest and tallest 15-bit, pixels missing",
                with_u16(with_u16(cut(direct, 20), 16, 1024), 18, 512), Outcome::written, 1024,
                512},
        BadCase{"widest 4-bit, pixels missing", with_u16(cut(clut4, 52 + 12), 44 + 16, 1024),
                Outcome::written, 4096, 4},
        BadCase{"CLUT length pointing past the end", with_u32(clut8, 8, 0x7FFFFFF0),
                Outcome::nothing, 0, 0},
        // The 32-bit sum wraps onto the image's own first bytes: width word 16, height 0.
        BadCase{"CLUT length wrapping around", with_u32(clut8, 8, 0xFFFFFFF0), Outcome::written, 32,
                0},
        BadCase{"zero width and height", with_u16(with_u16(direct, 16, 0), 18, 0), Outcome::written,
                0, 0}),
    [](const ::testing::TestParamInfo<BadCase>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum((unsigned char)*c) ? *c : '_';
        return name;
    });

TEST(BadArchive, OffsetsBeyondTheEndAndEmptySlotsWriteNothing) {
    SimMachine s;
    Bytes pac(2120, 0xFF);  // row 0848h: every slot empty
    s.dir.write("EMPTY.PAC", pac);
    for (int i = 0; i < 4; ++i) pac[i] = (uint8_t)(0x7FFFFF00u >> (8 * i));  // far past the end
    s.dir.write("FAR.PAC", pac);
    EXPECT_EQ(s.run({"*.PAC"}), banner() + "EMPTY.PAC\nFAR.PAC\n\n");
    EXPECT_EQ(s.dir.list(), (std::vector<std::string>{"EMPTY.PAC", "FAR.PAC"}));
}

TEST(BadArchive, CutPixelsAreWrittenAsZeroBytes) {
    SimMachine s;
    Bytes tim = tim_direct15(2, 2, {0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF});
    s.dir.write("CUT.PAC", archive_ending_in(cut(tim, 20 + 6)));
    s.run({"CUT.PAC"});
    Bytes bmp = s.dir.read("CUT.bmp");
    // Bottom row first: the missing pixel and the second half of the row are zero.
    EXPECT_EQ(Bytes(bmp.begin() + 54, bmp.end()),
              (Bytes{255, 255, 255, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0}));
}

TEST(BadArchive, MissingClutEntriesAreBlack) {
    SimMachine s;
    std::vector<uint16_t> clut(16, 0x7FFF);
    Bytes tim = tim_clut4(4, 1, clut, Bytes{0, 1, 2, 3});
    s.dir.write("CUT.PAC", archive_ending_in(cut(tim, 20 + 2 * 3)));
    s.run({"CUT.PAC"});
    Bytes bmp = s.dir.read("CUT.bmp");
    Bytes table(bmp.begin() + 54, bmp.begin() + 54 + 16);
    EXPECT_EQ(table, (Bytes{255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 0, 0, 0, 0}));
}

}  // namespace
