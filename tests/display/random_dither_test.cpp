// The dithering's random-number generator and the dithering to the colour cube.
#include <gtest/gtest.h>

#include "display/display_state.h"
#include "display/dither.h"
#include "driver/paclook_main.h"
#include "fixture/dither_reference.h"
#include "fixture/sim_machine.h"

namespace {

struct Dither : ::testing::Test {
    fixture::SimMachine m{sim::MachineKind::pc9821_16};
};

TEST_F(Dither, GeneratorStartsAt346_130_10982) {
    m.call([&] {
        EXPECT_EQ(random_draw(), 346);
        EXPECT_EQ(random_draw(), 130);
        EXPECT_EQ(random_draw(), 10982);
    });
}

TEST_F(Dither, GeneratorStateIsBackAtOneAfterReset) {
    m.call([&] {
        random_draw();
        reset_program_state();
        EXPECT_EQ(random_draw(), 346);
    });
}

TEST_F(Dither, WorkedExampleGives54_96_97) {
    m.call([&] {
        const uint8_t src[9] = {100, 200, 30, 100, 200, 30, 100, 200, 30};
        uint8_t dst[3] = {};
        dither_row(src, dst, 3);
        EXPECT_EQ(dst[0], 54);
        EXPECT_EQ(dst[1], 96);
        EXPECT_EQ(dst[2], 97);
    });
}

struct SinglePixel {
    uint8_t b, g, r;
    uint8_t index;
};

TEST_F(Dither, FirstPixelOfARowIsItsLevelsRoundedDown) {
    m.call([&] {
        const SinglePixel cases[] = {
            {255, 255, 255, 215},         {0, 0, 0, 0},     {127, 127, 127, 86},
            {50, 51, 254, 0 + 6 * 1 + 4}, {255, 0, 0, 180},
        };
        for (const SinglePixel& c : cases) {
            reset_program_state();
            const uint8_t src[3] = {c.b, c.g, c.r};
            uint8_t dst = 0xEE;
            dither_row(src, &dst, 1);
            EXPECT_EQ(dst, c.index) << int(c.b) << "," << int(c.g) << "," << int(c.r);
        }
    });
}

TEST_F(Dither, ShareOf50DependsOnThePattern) {
    m.call([&] {
        // s = 1 for the first draw (346): half of 50 reaches the second pixel, 25 + 26 = 51.
        const uint8_t src[6] = {50, 50, 50, 26, 25, 26};
        uint8_t dst[2];
        dither_row(src, dst, 2);
        EXPECT_EQ(dst[0], 0);
        EXPECT_EQ(dst[1], 36 + 0 + 1);
    });
}

TEST_F(Dither, EveryPixelDrawsOneValueAndWidthZeroNone) {
    m.call([&] {
        uint8_t src[3 * 5] = {}, dst[5];
        dither_row(src, dst, 0);
        EXPECT_EQ(display.random_state, 1u);
        dither_row(src, dst, 1);
        EXPECT_EQ(random_draw(), 130);
        dither_row(src, dst, 5);
        fixture::Generator g;
        for (int i = 0; i < 7; ++i) g.next();
        EXPECT_EQ(random_draw(), g.next());
    });
}

TEST_F(Dither, CarryReachesTheNextRowOfTheImageOnly) {
    m.call([&] {
        const int w = 17, h = 6;
        std::vector<uint8_t> bgr(w * h * 3);
        for (size_t i = 0; i < bgr.size(); ++i) bgr[i] = (uint8_t)(i * 37 % 256);
        fixture::Generator g;
        std::vector<uint8_t> expected = fixture::dither_image(bgr, w, h, g);

        dither_begin_image();
        for (int y = 0; y < h; ++y) {
            uint8_t row[w];
            dither_row(&bgr[y * w * 3], row, w);
            for (int x = 0; x < w; ++x) ASSERT_EQ(row[x], expected[y * w + x]) << x << "," << y;
        }
        // A new image starts without carry: its first row is dithered from its input alone.
        dither_begin_image();
        std::vector<uint8_t> first(bgr.begin(), bgr.begin() + w * 3);
        std::vector<uint8_t> alone = fixture::dither_image(first, w, 1, g);
        uint8_t row[w];
        dither_row(first.data(), row, w);
        for (int x = 0; x < w; ++x) EXPECT_EQ(row[x], alone[x]);
    });
}

TEST_F(Dither, RowsGoToTheFrameBufferOneByOne) {
    m.call([&] {
        m.hw().pc98.out(0x6A, 0x07);
        m.hw().pc98.out(0x6A, 0x21);
        std::vector<uint8_t> bgr(2 * 4 * 3, 255);
        dither_rows(10, 20, 4, 2, bgr.data());
        const std::vector<std::string> expected = {
            "write16 E000:0004 0000",
            "write A800:320A 4",  // 20 * 640 + 10 = 0x320A
            "write16 E000:0004 0000",
            "write A800:348A 4",
        };
        EXPECT_EQ(m.trace(), expected);
        EXPECT_EQ(m.hw().pc98.vram[21 * 640 + 13], 215);
    });
}

}  // namespace
