// Detection, start-up and shut-down, on every kind of simulated machine.
#include "display/detect.h"

#include <gtest/gtest.h>

#include "display/display_state.h"
#include "fixture/sim_machine.h"

namespace {

using sim::MachineKind;
using Lines = std::vector<std::string>;

struct DetectCase {
    const char* name;
    MachineKind kind;
    bool board;
    int16_t result;
};

TEST(Detect, DecisionTableForEveryMachineKind) {
    const DetectCase cases[] = {
        {"IBM-compatible", MachineKind::ibm, false, 0},
        {"IBM-compatible (a board is of no use)", MachineKind::ibm, true, 0},
        {"PC-9801", MachineKind::pc9801, false, 0},
        {"PC-9801 with the board", MachineKind::pc9801, true, 2},
        {"PC-9821 in 16 colours", MachineKind::pc9821_16, false, 1},
        {"PC-9821 in 16 colours with the board", MachineKind::pc9821_16, true, 2},
        {"PC-9821 in 256 colours", MachineKind::pc9821_256, false, 1},
        {"PC-9821 in 256 colours with the board", MachineKind::pc9821_256, true, 2},
    };
    for (const DetectCase& c : cases) {
        fixture::SimMachine m{c.kind, c.board};
        m.call([&] { EXPECT_EQ(display_detect(), c.result) << c.name; });
    }
}

const Lines enter_256 = {"out 6A 01", "out 6A 07", "out 6A 21", "out 6A 69", "out 6A 06"};
const Lines leave_256 = {"out 6A 07", "out 6A 68", "out 6A 20", "out 6A 06", "out 6A 01"};

Lines start_up_256(const char* status, const char* reported) {
    Lines lines = {"bios machine_detect 0024",
                   "read E000:0000 2560",
                   "board set_mode 2 -1",
                   "bios line30_suspend",
                   "out 9A0 0A",
                   std::string("in 9A0 ") + status,
                   std::string("bios display_mode 0000 0000 ") + reported,
                   "bios text_off",
                   "bios display_mode FFFF 310C 310C"};
    lines.insert(lines.end(), enter_256.begin(), enter_256.end());
    lines.push_back("bios graphics_on");
    return lines;
}

TEST(Detect, IbmCompatibleTouchesNothingButTheDetection) {
    fixture::SimMachine m{MachineKind::ibm};
    m.call([&] {
        EXPECT_EQ(display_detect(), 0);
        EXPECT_EQ(m.trace(), Lines{"bios machine_detect 0000"});
    });
}

TEST(Detect, Pc9801ReadsTheEPlaneAndProbesTheBoardOnly) {
    fixture::SimMachine m{MachineKind::pc9801};
    m.call([&] {
        program.display_mode = display_detect();
        EXPECT_EQ(program.display_mode, 0);
        EXPECT_EQ(m.trace(), (Lines{"bios machine_detect 0020", "read E000:0000 2560",
                                    "board set_mode 2 -1"}));
        m.clear_trace();
        display_restore();
        EXPECT_TRUE(m.trace().empty());
    });
}

TEST(Detect, Pc9821In16ColoursStartsAndShutsDownInOrder) {
    fixture::SimMachine m{MachineKind::pc9821_16, false, true};
    m.call([&] {
        sim::Pc98Model& pc98 = m.hw().pc98;
        pc98.planes[0][5] = 0xAA;
        program.display_mode = display_detect();
        ASSERT_EQ(program.display_mode, 1);
        EXPECT_EQ(m.trace(), start_up_256("00", "2108"));
        EXPECT_TRUE(pc98.mode_256 && pc98.lines_480 && pc98.graphics_shown);
        EXPECT_FALSE(pc98.text_shown || pc98.line30_active || pc98.extended_allowed);
        EXPECT_EQ(display.saved_bios_mode, 0x210C);

        m.clear_trace();
        display_restore();
        Lines expected = {"bios display_mode FFFF 210C 210C"};
        expected.insert(expected.end(), leave_256.begin(), leave_256.end());
        for (const char* line :
             {"bios clear_planes", "out A2 47", "out A0 28", "bios line30_resume", "bios text_on"})
            expected.push_back(line);
        EXPECT_EQ(m.trace(), expected);
        EXPECT_FALSE(pc98.mode_256 || pc98.lines_480);
        EXPECT_TRUE(pc98.text_shown && pc98.graphics_shown && pc98.line30_active && pc98.analogue);
        EXPECT_EQ(pc98.gdc_pitch, 40);
        EXPECT_EQ(pc98.planes[0][5], 0);
    });
}

TEST(Detect, Pc9821In256ColoursKeepsTheModeAndDimsTheLastImage) {
    fixture::SimMachine m{MachineKind::pc9821_256};
    m.call([&] {
        sim::Pc98Model& pc98 = m.hw().pc98;
        program.display_mode = display_detect();
        ASSERT_EQ(program.display_mode, 1);
        EXPECT_EQ(m.trace(), start_up_256("01", "3108"));
        for (int i = 0; i < 256; ++i)
            pc98.palette256[i][0] = pc98.palette256[i][1] = pc98.palette256[i][2] = 255;
        pc98.palette256[7][1] = 1;

        m.clear_trace();
        display_restore();
        ASSERT_EQ(m.trace().size(), 1u + 256 * 7 + 2);
        EXPECT_EQ(m.trace().front(), "bios display_mode FFFF 310C 310C");
        EXPECT_EQ(m.trace()[1], "out A8 00");
        EXPECT_EQ(m.trace()[m.trace().size() - 2], "bios line30_resume");
        EXPECT_EQ(m.trace().back(), "bios text_on");
        EXPECT_TRUE(m.hw().trace.starting_with("out 6A").empty());
        EXPECT_TRUE(pc98.mode_256);
        EXPECT_EQ(pc98.palette256[200][2], 127);
        EXPECT_EQ(pc98.palette256[7][1], 0);
    });
}

TEST(Detect, BoardLeavesThePc98ScreenAloneAndWritesTheEPlaneBack) {
    for (MachineKind kind :
         {MachineKind::pc9801, MachineKind::pc9821_16, MachineKind::pc9821_256}) {
        fixture::SimMachine m{kind, true};
        m.call([&] {
            std::vector<uint8_t> before(2560);
            m.hw().pc98.read(0xE000, 0, before.data(), 2560);
            program.display_mode = display_detect();
            ASSERT_EQ(program.display_mode, 2);
            EXPECT_EQ(m.trace(), (Lines{std::string("bios machine_detect ") +
                                            (kind == MachineKind::pc9801 ? "0020" : "0024"),
                                        "read E000:0000 2560", "board set_mode 2 0"}));
            std::vector<uint8_t> during(2560);
            m.hw().pc98.read(0xE000, 0, during.data(), 2560);
            if (kind != MachineKind::pc9821_256) {
                EXPECT_NE(during, before);  // the board library's window set-up
            }

            m.clear_trace();
            display_restore();
            EXPECT_EQ(m.trace(), (Lines{"board restore 1", "write E000:0000 2560"}));
            std::vector<uint8_t> after(2560);
            m.hw().pc98.read(0xE000, 0, after.data(), 2560);
            EXPECT_EQ(after, before);
        });
    }
}

TEST(Detect, RestoreBeforeDetectionOrInConverterModeDoesNothing) {
    for (int16_t mode : {-1, 0}) {
        fixture::SimMachine m{MachineKind::pc9821_16, true};
        m.call([&] {
            program.display_mode = mode;
            display_restore();
            EXPECT_TRUE(m.trace().empty());
        });
    }
}

}  // namespace
