// The board's screen and the simulated board's rules.
#include "platform/board.h"

#include <gtest/gtest.h>

#include "display/board_screen.h"
#include "fixture/sim_machine.h"
#include "shared/program_state.h"

namespace {

struct Packing {
    uint8_t b, g, r;
    uint16_t word;
};

TEST(Board, PacksTo565DroppingTheLowBits) {
    const Packing cases[] = {
        {255, 255, 255, 0xFFFF}, {0, 0, 255, 0xF800}, {0, 255, 0, 0x07E0}, {255, 0, 0, 0x001F},
        {7, 3, 7, 0x0000},       {8, 4, 8, 0x0821},   {0, 0, 0, 0x0000},
    };
    fixture::SimMachine m{sim::MachineKind::pc9801, true};
    m.call([&] {
        ASSERT_EQ(board_set_mode(15), 0);
        int16_t x = 0;
        for (const Packing& c : cases) {
            EXPECT_EQ(board_pack_565(c.b, c.g, c.r), c.word);
            const uint8_t bgr[3] = {c.b, c.g, c.r};
            board_put_rows_16(x, 9, 1, 1, bgr);
            EXPECT_EQ(m.hw().board.pixel(x, 9), c.word);
            ++x;
        }
    });
}

TEST(Board, FullRowOf640EndsAtColumn639) {
    fixture::SimMachine m{sim::MachineKind::pc9801, true};
    m.call([&] {
        ASSERT_EQ(board_set_mode(15), 0);
        m.clear_trace();
        std::vector<uint8_t> bgr(640 * 3, 255);
        board_put_rows_16(0, 0, 640, 1, bgr.data());
        EXPECT_EQ(m.trace(), std::vector<std::string>{"board put_rect 0 0 639 0 1"});
        EXPECT_EQ(m.hw().board.pixel(639, 0), 0xFFFF);
        EXPECT_NE(m.hw().board.pixel(640, 0), 0xFFFF);
    });
}

TEST(Board, LoadsAll256EntriesAsRedGreenBlue) {
    fixture::SimMachine m{sim::MachineKind::pc9801, true};
    m.call([&] {
        ASSERT_EQ(board_set_mode(2), 0);
        m.clear_trace();
        for (int i = 0; i < 256; ++i) {
            program.palette[i][0] = (uint8_t)i;
            program.palette[i][1] = 2;
            program.palette[i][2] = (uint8_t)(255 - i);
        }
        board_load_palette();
        ASSERT_EQ(m.trace().size(), 256u);
        EXPECT_EQ(m.trace()[0], "board set_color 0 255 2 0");
        EXPECT_EQ(m.trace()[255], "board set_color 255 0 2 255");
        EXPECT_EQ(m.hw().board.color(16)[0], 239);
        EXPECT_EQ(m.hw().board.color(16)[2], 16);
        // In the 16-bit mode the board has no palette: the writes are lost.
        board_set_mode(15);
        program.palette[16][2] = 1;
        board_load_palette();
        EXPECT_EQ(m.hw().board.color(16)[0], 239);
    });
}

TEST(Board, RowsLeftOfZeroKeepTheirPixelsFromZeroOnAndRowsOffTheAreaAreDropped) {
    fixture::SimMachine m{sim::MachineKind::pc9801, true};
    m.call([&] {
        ASSERT_EQ(board_set_mode(2), 0);
        board_clear();
        std::vector<uint8_t> row(1280);
        for (int i = 0; i < 1280; ++i) row[i] = (uint8_t)(i % 251 + 1);
        board_put_rows_8(-320, 0, 1280, 1, row.data());
        for (int x = 0; x < 960; ++x) ASSERT_EQ(m.hw().board.pixel(x, 0), row[x + 320]) << x;
        EXPECT_EQ(m.hw().board.pixel(960, 0), 0);
        board_put_rows_8(0, -1, 10, 1, row.data());
        board_put_rows_8(0, 768, 10, 1, row.data());
        board_put_rows_8(0, 767, 10, 1, row.data());
        EXPECT_EQ(m.hw().board.pixel(0, 767), row[0]);
        EXPECT_EQ(m.hw().board.pixel(0, 1), 0);
    });
}

TEST(Board, FillAndRestore) {
    fixture::SimMachine m{sim::MachineKind::pc9821_256, true};
    m.call([&] {
        ASSERT_EQ(board_set_mode(2), 0);
        board_output(1);
        board_fill(1, 2, 3, 4, 0x1FF);
        EXPECT_EQ(m.hw().board.pixel(3, 4), 0xFF);
        EXPECT_EQ(m.hw().board.pixel(1, 2), 0xFF);
        EXPECT_NE(m.hw().board.pixel(4, 4), 0xFF);
        board_set_mode(15);
        board_restore(1);
        EXPECT_EQ(m.hw().board.mode(), sim::BoardModel::idle_mode);
        EXPECT_FALSE(m.hw().board.output_selected());
    });
}

TEST(Board, AbsentBoardRefusesEveryMode) {
    fixture::SimMachine without{sim::MachineKind::pc9821_16, false};
    without.call([&] { EXPECT_EQ(board_set_mode(2), -1); });
    fixture::SimMachine with{sim::MachineKind::pc9821_16, true};
    with.call([&] { EXPECT_EQ(board_set_mode(3), -1); });
}

}  // namespace
