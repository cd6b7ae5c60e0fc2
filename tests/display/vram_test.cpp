// The PC-9821 frame buffer and palettes, on the simulated machine.
#include <gtest/gtest.h>

#include "display/pc9821.h"
#include "driver/paclook_main.h"
#include "fixture/sim_machine.h"
#include "shared/program_state.h"

namespace {

struct Vram : ::testing::Test {
    Vram() {
        // The 256-colour mode, as start-up leaves it.
        for (uint8_t v : {0x07, 0x21, 0x69, 0x06}) m.hw().pc98.out(0x6A, v);
    }
    fixture::SimMachine m{sim::MachineKind::pc9821_16};
};

struct RowCase {
    const char* name;
    int16_t x, y, length;
    std::vector<std::string> trace;
};

TEST_F(Vram, RowsAreSplitAtBanksAndCutAtTheRightEdge) {
    m.call([&] {
        // clang-format off
        const RowCase cases[] = {
            {"row 0", 0, 0, 640, {"write16 E000:0004 0000", "write A800:0000 640"}},
            {"row 51 is split 128 + 512", 0, 51, 640,
             {"write16 E000:0004 0000", "write A800:7F80 128", "write16 E000:0004 0001", "write A800:0000 512"}},
            {"row 460 is split 512 + 128", 0, 460, 640,
             {"write16 E000:0004 0008", "write A800:7E00 512", "write16 E000:0004 0009", "write A800:0000 128"}},
            {"row 255 ends bank 4", 0, 255, 640, {"write16 E000:0004 0004", "write A800:7D80 640"}},
            {"row 256 starts bank 5", 0, 256, 640, {"write16 E000:0004 0005", "write A800:0000 640"}},
            {"row 479", 0, 479, 640, {"write16 E000:0004 0009", "write A800:2D80 640"}},
            {"x 639 length 5: one pixel", 639, 0, 5, {"write16 E000:0004 0000", "write A800:027F 1"}},
            {"x 600 length 100: 40 pixels", 600, 1, 100, {"write16 E000:0004 0000", "write A800:04D8 40"}},
            {"x -1 dropped", -1, 10, 640, {}},
            {"y -1 dropped", 0, -1, 640, {}},
            {"x 640 dropped", 640, 10, 1, {}},
            {"y 480 dropped", 0, 480, 640, {}},
            {"length 0", 10, 10, 0, {}},
        };
        // clang-format on
        uint8_t row[640];
        for (int i = 0; i < 640; ++i) row[i] = (uint8_t)(i * 3 + 1);
        for (const RowCase& c : cases) {
            m.clear_trace();
            vram_put_row(c.x, c.y, c.length, row);
            EXPECT_EQ(m.trace(), c.trace) << c.name;
        }
        // What the screen holds: row 51 whole and in place across the two banks.
        for (int x = 0; x < 640; ++x) ASSERT_EQ(m.hw().pc98.vram[51 * 640 + x], row[x]) << x;
        EXPECT_EQ(m.hw().pc98.vram[639], row[0]);
        EXPECT_EQ(m.hw().pc98.vram[640 + 639], row[39]);
    });
}

TEST_F(Vram, RowsOfABlockTakeTheirBytesWhateverTheCut) {
    m.call([&] {
        uint8_t block[30];
        for (int i = 0; i < 30; ++i) block[i] = (uint8_t)(100 + i);
        vram_put_rows(635, 7, 10, 3, block);
        for (int i = 0; i < 3; ++i)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(m.hw().pc98.vram[(7 + i) * 640 + 635 + x], 100 + 10 * i + x);
    });
}

TEST_F(Vram, ImagePaletteGoesIndexFirstThenGreenRedBlue) {
    m.call([&] {
        for (int i = 0; i < 256; ++i) {
            program.palette[i][0] = (uint8_t)i;           // blue
            program.palette[i][1] = (uint8_t)(255 - i);   // green
            program.palette[i][2] = (uint8_t)(i ^ 0x55);  // red
        }
        load_palette_ports();
        ASSERT_EQ(m.trace().size(), 1024u);
        const std::vector<std::string> first(m.trace().begin(), m.trace().begin() + 8);
        EXPECT_EQ(first,
                  (std::vector<std::string>{"out A8 00", "out AA FF", "out AC 55", "out AE 00",
                                            "out A8 01", "out AA FE", "out AC 54", "out AE 01"}));
        for (int i = 0; i < 256; ++i) {
            EXPECT_EQ(m.hw().pc98.palette256[i][0], 255 - i);
            EXPECT_EQ(m.hw().pc98.palette256[i][1], i ^ 0x55);
            EXPECT_EQ(m.hw().pc98.palette256[i][2], i);
        }
    });
}

TEST_F(Vram, CubeFillsEntries0To215Only) {
    m.call([&] {
        m.hw().pc98.palette256[216][0] = 9;
        load_cube_palette();
        EXPECT_EQ(m.trace().size(), 216u * 4);
        struct Entry {
            int index;
            uint8_t g, r, b;
        };
        const Entry entries[] = {{0, 0, 0, 0},   {1, 0, 51, 0},        {6, 51, 0, 0},
                                 {36, 0, 0, 51}, {215, 255, 255, 255}, {216, 9, 0, 0}};
        for (const Entry& e : entries) {
            const uint8_t* level = m.hw().pc98.palette256[e.index];
            EXPECT_EQ(level[0], e.g) << e.index;
            EXPECT_EQ(level[1], e.r) << e.index;
            EXPECT_EQ(level[2], e.b) << e.index;
        }
    });
}

TEST_F(Vram, ScaleHalvesEveryLevelReadBackFromThePorts) {
    m.call([&] {
        const uint8_t levels[4] = {255, 254, 1, 0};
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c) m.hw().pc98.palette256[i][c] = levels[(i + c) % 4];
        scale_palette(50);
        const uint8_t halved[4] = {127, 127, 0, 0};
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(m.hw().pc98.palette256[i][c], halved[(i + c) % 4]);
        const std::vector<std::string> first(m.trace().begin(), m.trace().begin() + 7);
        EXPECT_EQ(first, (std::vector<std::string>{"out A8 00", "in AA FF", "in AC FE", "in AE 01",
                                                   "out AA 7F", "out AC 7F", "out AE 00"}));
        EXPECT_EQ(m.trace().size(), 256u * 7);
    });
}

}  // namespace
