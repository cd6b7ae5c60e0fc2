// Placement, clearing and palette depth, on both screens.
#include "display/placement.h"

#include <gtest/gtest.h>

#include <cstring>

#include "display/detect.h"
#include "display/display_state.h"
#include "display/pc9821.h"
#include "fixture/sim_machine.h"
#include "platform/board.h"
#include "shared/program_state.h"

namespace {

struct Rect {
    int x, y, w, h;
};

struct ClearCase {
    const char* name;
    int16_t last_w, last_h, w, h;
    std::vector<Rect> cleared;  // on the PC-9821
    std::string board_fill;     // the board's one fill, or "" for none
};

// clang-format off
const ClearCase clear_cases[] = {
    {"first image 640 x 480", 640, 512, 640, 480, {{0, 0, 640, 16}, {0, 464, 640, 16}},
     "board fill 0 0 639 511 0"},
    {"first image 320 x 240", 640, 512, 320, 240, {{0, 0, 640, 480}}, "board fill 0 0 639 511 0"},
    {"first image 640 x 400", 640, 512, 640, 400, {{0, 0, 640, 56}, {0, 424, 640, 56}},
     "board fill 0 0 639 511 0"},
    {"320 x 240 then 320 x 200", 320, 240, 320, 200, {{160, 104, 320, 20}, {160, 324, 320, 20}},
     "board fill 160 104 479 343 0"},
    {"320 x 240 then 320 x 199 (odd)", 320, 240, 320, 199, {{160, 104, 320, 21}, {160, 323, 320, 21}},
     "board fill 160 104 479 343 0"},
    {"480 x 480 then 640 x 240", 480, 480, 640, 240, {{80, 0, 480, 120}, {80, 344, 480, 120}},
     "board fill 80 0 559 479 0"},
    {"320 x 240 then 400 x 300", 320, 240, 400, 300, {}, ""},
    {"320 x 240 then 400 x 200", 320, 240, 400, 200, {{160, 104, 320, 20}, {160, 324, 320, 20}},
     "board fill 160 104 479 343 0"},
    {"400 x 300 then 320 x 300", 400, 300, 320, 300, {{120, 74, 400, 300}}, "board fill 120 74 519 373 0"},
};
// clang-format on

TEST(Clearing, Pc9821ClearsTheBandsTheNewImageLeaves) {
    for (const ClearCase& c : clear_cases) {
        fixture::SimMachine m{sim::MachineKind::pc9821_16};
        m.call([&] {
            for (uint8_t v : {0x07, 0x21, 0x69, 0x06}) m.hw().pc98.out(0x6A, v);
            display_use(1);
            display.last_width = c.last_w;
            display.last_height = c.last_h;
            std::fill(m.hw().pc98.vram.begin(), m.hw().pc98.vram.end(), 0xFF);
            clear_previous(c.w, c.h);
            std::vector<uint8_t> expected(640 * 480, 0xFF);
            for (const Rect& r : c.cleared)
                for (int y = r.y; y < r.y + r.h; ++y)
                    for (int x = r.x; x < r.x + r.w; ++x) expected[y * 640 + x] = 0;
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), m.hw().pc98.vram.begin()))
                << c.name;
            EXPECT_EQ(display.last_width, c.w);
            EXPECT_EQ(display.last_height, c.h);
        });
    }
}

TEST(Clearing, BoardFillsTheLastImageWhenTheNewOneIsSmaller) {
    for (const ClearCase& c : clear_cases) {
        fixture::SimMachine m{sim::MachineKind::pc9821_16, true};
        m.call([&] {
            display_use(2);
            display.last_width = c.last_w;
            display.last_height = c.last_h;
            clear_previous(c.w, c.h);
            std::vector<std::string> expected;
            if (!c.board_fill.empty()) expected.push_back(c.board_fill);
            EXPECT_EQ(m.trace(), expected) << c.name;
        });
    }
}

TEST(Clearing, ConverterModeOnlyRecordsTheSize) {
    fixture::SimMachine m{sim::MachineKind::pc9821_16, true};
    m.call([&] {
        display_use(0);
        clear_previous(100, 50);
        prepare_screen(1);
        load_palette();
        EXPECT_TRUE(m.trace().empty());
        EXPECT_EQ(display.last_width, 100);
    });
}

int count_starting(const std::vector<std::string>& trace, const std::string& prefix) {
    int n = 0;
    for (const std::string& line : trace) n += line.compare(0, prefix.size(), prefix) == 0;
    return n;
}

TEST(PaletteDepth, Pc9821LoadsTheCubeOnceOnTheFirstTrueColourRow) {
    fixture::SimMachine m{sim::MachineKind::pc9821_16};
    m.call([&] {
        display_use(1);
        uint8_t bgr[3 * 4] = {}, idx[4] = {};
        show_rows_24c(0, 0, 4, 1, bgr, 2);
        EXPECT_EQ(count_starting(m.trace(), "out A8"), 216);
        EXPECT_EQ(program.palette_depth, 24);
        m.clear_trace();
        show_rows_24c(0, 1, 4, 1, bgr, 2);
        EXPECT_EQ(count_starting(m.trace(), "out A8"), 0);
        show_rows_8(0, 0, 4, 1, idx);  // the image palette is already there: nothing to load
        EXPECT_EQ(count_starting(m.trace(), "out A8"), 0);
        EXPECT_EQ(program.palette_depth, 8);
        show_rows_24c(0, 0, 4, 1, bgr, 2);
        EXPECT_EQ(count_starting(m.trace(), "out A8"), 216);
    });
}

TEST(PaletteDepth, BoardSwitchesModeClearsAndReloadsThePalette) {
    fixture::SimMachine m{sim::MachineKind::pc9801, true};
    m.call([&] {
        display_use(2);
        ASSERT_EQ(board_set_mode(2), 0);
        m.clear_trace();
        uint8_t bgr[3 * 320] = {}, idx[4] = {};
        show_rows_24c(0, 0, 320, 1, bgr, 240);
        show_rows_24c(0, 1, 320, 1, bgr, 240);
        EXPECT_EQ(m.trace(), (std::vector<std::string>{"board set_mode 15 0", "board clear",
                                                       "board put_rect 160 104 479 104 1",
                                                       "board put_rect 160 105 479 105 1"}));
        m.clear_trace();
        show_rows_8(5, 6, 4, 1, idx);
        ASSERT_EQ(m.trace().size(), 2u + 256 + 1);
        EXPECT_EQ(m.trace()[0], "board set_mode 2 0");
        EXPECT_EQ(m.trace()[1], "board clear");
        EXPECT_EQ(m.trace()[2], "board set_color 0 0 0 0");
        EXPECT_EQ(m.trace()[257], "board set_color 255 0 0 0");
        EXPECT_EQ(m.trace()[258], "board put_rect 5 6 8 6 1");
        m.clear_trace();
        show_rows_8(5, 7, 4, 1, idx);
        EXPECT_EQ(m.trace(), (std::vector<std::string>{"board put_rect 5 7 8 7 1"}));
    });
}

struct CentreCase {
    int16_t width, height, y;
    const char* put;
};

TEST(Placement, TrueColourRowsAreCentredNeverAboveOrLeftOfTheScreen) {
    const CentreCase cases[] = {
        {320, 240, 0, "board put_rect 160 104 479 104 1"},
        {639, 449, 0, "board put_rect 1 0 639 0 1"},
        {640, 480, 3, "board put_rect 0 3 639 3 1"},
        {2, 2, 1, "board put_rect 319 224 320 224 1"},
    };
    for (const CentreCase& c : cases) {
        fixture::SimMachine m{sim::MachineKind::pc9801, true};
        m.call([&] {
            display_use(2);
            program.palette_depth = 24;
            std::vector<uint8_t> bgr(3 * c.width);
            show_rows_24c(0, c.y, c.width, 1, bgr.data(), c.height);
            EXPECT_EQ(m.trace(), std::vector<std::string>{c.put}) << c.width << " x " << c.height;
        });
    }
}

TEST(Placement, PaletteRowsKeepTheirPositionAndPrepareSelectsTheBoard) {
    fixture::SimMachine m{sim::MachineKind::pc9801, true};
    m.call([&] {
        display_use(2);
        uint8_t idx[1280] = {};
        show_rows_8(-320, -16, 1280, 1, idx);
        prepare_screen(1);
        EXPECT_EQ(m.trace(), (std::vector<std::string>{"board put_rect -320 -16 959 -16 1",
                                                       "board output 1"}));
    });
}

TEST(Placement, FillRectIsCutTo640ColumnsAndOnlyOnThePc9821) {
    fixture::SimMachine m{sim::MachineKind::pc9821_16};
    m.call([&] {
        for (uint8_t v : {0x07, 0x21, 0x69, 0x06}) m.hw().pc98.out(0x6A, v);
        display_use(1);
        fill_rect(0, 478, 700, 4, 7);
        EXPECT_EQ(m.trace(),
                  (std::vector<std::string>{"write16 E000:0004 0009", "write A800:2B00 640",
                                            "write16 E000:0004 0009", "write A800:2D80 640"}));
        EXPECT_EQ(m.hw().pc98.vram[479 * 640 + 639], 7);
        display_use(2);
        m.clear_trace();
        fill_rect(0, 0, 10, 10, 1);
        EXPECT_TRUE(m.trace().empty());
    });
}

}  // namespace
