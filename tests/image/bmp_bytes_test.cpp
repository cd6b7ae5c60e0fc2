// BMP bytes written out for small images, and the output names.
#include <gtest/gtest.h>

#include <cstring>

#include "fixture/bmp_expect.h"
#include "fixture/bmp_header.h"
#include "fixture/patterns.h"
#include "fixture/sim_machine.h"
#include "image/output_name.h"
#include "shared/program_state.h"

using namespace fixture;

namespace {

Bytes convert_one(const Bytes& tim) {
    SimMachine s;
    s.dir.write("ONE.PAC", build_pac(Layout::offset_table, 0x2E3C, {tim}));
    s.run({"-c", "ONE.PAC"});
    return s.dir.read("ONE.bmp");
}

struct SizeCase {
    const char* what;
    Bytes tim;
    uint32_t image_size, file_size, pixel_offset;
    uint16_t bits;
};

TEST(BmpBytes, HeaderSizesOfSmallImages) {
    const SizeCase cases[] = {
        {"8-bit 6 x 10", tim_clut8(6, 10, std::vector<uint16_t>(256, 0), Bytes(60, 1)), 80, 1158,
         1078, 8},
        {"15-bit 5 x 2", tim_direct15(5, 2, std::vector<uint16_t>(10, 0)), 32, 86, 54, 24},
        {"4-bit 4 x 3", tim_clut4(4, 3, std::vector<uint16_t>(16, 0), Bytes(12, 1)), 12, 130, 118,
         4},
    };
    for (const SizeCase& c : cases) {
        Bytes bmp = convert_one(c.tim);
        BmpHeader h;
        ASSERT_TRUE(read_bmp_header(bmp, &h)) << c.what;
        EXPECT_EQ(bmp.size(), c.file_size) << c.what;
        EXPECT_EQ(h.file_size, c.file_size) << c.what;
        EXPECT_EQ(h.pixel_offset, c.pixel_offset) << c.what;
        EXPECT_EQ(h.image_size, c.image_size) << c.what;
        EXPECT_EQ(h.bits, c.bits) << c.what;
    }
}

TEST(BmpBytes, FifteenBitPixelsAndRowPadding) {
    // Pure red and white, one row of 5 pixels: 15 bytes and one zero byte.
    Bytes bmp = convert_one(tim_direct15(5, 1, {0x001F, 0x7FFF, 0x8000, 0x7C00, 0x03E0}));
    Bytes row(bmp.begin() + 54, bmp.end());
    EXPECT_EQ(row, (Bytes{0, 0, 255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0}));
}

TEST(BmpBytes, FourBitNibblesSwapAndRowsGoBottomUp) {
    // Two rows of 4 pixels: 1 2 3 4 over 5 6 7 8; the file holds the bottom row first.
    Bytes bmp =
        convert_one(tim_clut4(4, 2, std::vector<uint16_t>(16, 0), Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
    Bytes rows(bmp.begin() + 118, bmp.end());
    EXPECT_EQ(rows, (Bytes{0x56, 0x78, 0, 0, 0x12, 0x34, 0, 0}));
}

TEST(BmpBytes, ColourTableComesFromTheClut) {
    std::vector<uint16_t> clut(16, 0);
    clut[0] = 0x7FFF, clut[1] = 0x001F, clut[2] = 0x8000,
    clut[3] = (uint16_t)(1 | (15 << 5) | (16 << 10));
    Bytes bmp = convert_one(tim_clut4(4, 1, clut, Bytes{0, 1, 2, 3}));
    EXPECT_EQ(Bytes(bmp.begin() + 54, bmp.begin() + 70),
              (Bytes{255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 131, 123, 8, 0}));
}

TEST(BmpBytes, RowsAcrossTheEndOfTheOutputBuffer) {
    // Rows are made in the host stream's 64 KiB buffer: each of these crosses its end, in
    // the middle of a pixel, inside the padding, or within a row of 4-bit pixels.
    struct Case {
        const char* what;
        Bytes tim;
    };
    const Case cases[] = {
        {"15-bit 1024 x 24", pattern_tim(Pattern::gradient, PixelMode::direct15, 1024, 24)},
        {"15-bit 203 x 110", pattern_tim(Pattern::rings, PixelMode::direct15, 203, 110)},
        {"4-bit 2048 x 70", pattern_tim(Pattern::checkerboard, PixelMode::clut4, 2048, 70)},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> palette;
        EXPECT_EQ(convert_one(c.tim), expected_bmp(c.tim, &palette)) << c.what;
    }
}

TEST(BmpBytes, ZeroSizedImageIsHeaderAndColourTable) {
    Bytes bmp = convert_one(tim_clut8(0, 0, std::vector<uint16_t>(256, 0), {}));
    EXPECT_EQ(bmp.size(), 1078u);
    BmpHeader h;
    ASSERT_TRUE(read_bmp_header(bmp, &h));
    EXPECT_EQ(h.image_size, 0u);
}

struct NameCase {
    const char* prefix;
    const char* src_name;
    int16_t number;
    const char* expected;
};

TEST(OutputName, NameBehindThePrefix) {
    const NameCase cases[] = {
        {".\\", "TITLE", -1, ".\\TITLE.bmp"},
        {".\\", "CHARDATA", 0, ".\\CHARDA00.bmp"},
        {".\\", "CHARDATA", 12, ".\\CHARDA12.bmp"},
        {".\\", "AB", 0, ".\\AB00.bmp"},
        {"B:", "TITLE", -1, "B:TITLE.bmp"},
        {"B:", "CHARDATA", 25, "B:CHARDA25.bmp"},
        {"GAME\\OUT\\", "X", 3, "GAME\\OUT\\X03.bmp"},
    };
    for (const NameCase& c : cases) {
        SimMachine s;
        s.call([&] {
            std::strcpy(program.out_path, c.prefix);
            std::strcpy(program.src_name, c.src_name);
            output_name(7);  // an earlier name is replaced, never appended to
            output_name(c.number);
            EXPECT_STREQ(program.out_path, c.expected);
        });
    }
}

}  // namespace
