// The pause after an image when it waits for a key: the drain, the bell and the answers.
#include "driver/image_pause.h"

#include <gtest/gtest.h>

#include "fixture/sim_machine.h"
#include "shared/program_state.h"

using namespace fixture;

namespace {

struct PauseCase {
    const char* what;
    int16_t wait_key, beep_on_wait;
    std::string typed_ahead, pressed;
    int16_t answer;       // -2: the run was aborted
    std::string console;  // what the pause printed
};

TEST(ImagePause, Answers) {
    const PauseCase cases[] = {
        {"S saves", 1, 1, "", "S", 1, "\a"},
        {"s saves", 1, 1, "", "s", 1, "\a"},
        {"Ctrl+A answers like S", 1, 1, "", "\x01", 1, "\a"},
        {"another key is its code", 1, 1, "", " ", 32, "\a"},
        {"typed-ahead S is dropped", 1, 1, "S", "x", 'x', "\a"},
        {"ESC behind another typed key is dropped", 1, 1, "x\x1b", "n", 'n', "\a"},
        {"typed-ahead ESC aborts", 1, 1, "\x1b", "", -2, aborted() + "\n"},
        {"ESC pressed while waiting aborts", 1, 1, "", "\x1b", -2, "\a" + aborted() + "\n"},
        {"no bell with -b", 1, 0, "", "q", 'q', ""},
        {"without waiting S is no save", 0, 1, "S", "", 0, ""},
        {"without waiting ESC aborts", 0, 1, "\x1b", "", -2, aborted() + "\n"},
    };
    for (const PauseCase& c : cases) {
        SimMachine s;
        s.machine.type_ahead(c.typed_ahead);
        s.machine.press_while_waiting(c.pressed);
        int16_t answer = -2;
        sim::RunResult r = s.machine.call([&] {
            program.wait_key = c.wait_key;
            program.beep_on_wait = c.beep_on_wait;
            answer = image_pause();
        });
        EXPECT_EQ(r.end, sim::RunEnd::exited) << c.what;
        EXPECT_EQ(r.returned, c.answer != -2) << c.what;
        EXPECT_EQ(answer, c.answer) << c.what;
        EXPECT_EQ(r.console, c.console) << c.what;
    }
}

TEST(ImagePause, WithoutWaitingEachPauseReadsExactlyOneKey) {
    SimMachine s;
    s.machine.type_ahead("ab\x1b");
    int pauses = 0;
    s.machine.call([&] {
        program.wait_key = 0;
        for (;;) image_pause(), ++pauses;
    });
    EXPECT_EQ(pauses, 2);
}

}  // namespace
