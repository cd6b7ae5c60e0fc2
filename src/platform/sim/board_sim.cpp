// The board's routines on the simulated machine: each one counts as machine activity, goes
// into the trace and acts on the board's model.
#include "platform/board.h"
#include "platform/sim/machine.h"

int16_t board_set_mode(int16_t mode) {
    sim::Hardware& hw = sim::hardware_accessed();
    bool first = !hw.board.mode_recorded();
    int16_t result = hw.board.set_mode(mode);
    // The board driver's first mode set places the board's memory window at E000h and
    // writes its set-up there, over the E plane.
    if (result == 0 && first) {
        const uint8_t window_setup[2560] = {};
        hw.pc98.write(0xE000, 0, window_setup, sizeof window_setup);
    }
    hw.trace.add("board set_mode %d %d", mode, result);
    return result;
}

void board_clear(void) {
    sim::Hardware& hw = sim::hardware_accessed();
    hw.trace.add("board clear");
    hw.board.clear();
}

void board_output(int16_t on) {
    sim::Hardware& hw = sim::hardware_accessed();
    hw.trace.add("board output %d", on);
    if (hw.board.present()) hw.board.output(on);
}

void board_fill(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t value) {
    sim::Hardware& hw = sim::hardware_accessed();
    hw.trace.add("board fill %d %d %d %d %u", x1, y1, x2, y2, value);
    hw.board.fill(x1, y1, x2, y2, value);
}

void board_set_color(const uint8_t rgb[3], int16_t index) {
    sim::Hardware& hw = sim::hardware_accessed();
    hw.trace.add("board set_color %d %u %u %u", index, rgb[0], rgb[1], rgb[2]);
    hw.board.set_color(rgb, index);
}

void board_put_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t kind,
                    const void* pixels) {
    sim::Hardware& hw = sim::hardware_accessed();
    hw.trace.add("board put_rect %d %d %d %d %d", x1, y1, x2, y2, kind);
    hw.board.put_rect(x1, y1, x2, y2, kind, pixels);
}

void board_restore(int16_t keep_palette) {
    sim::Hardware& hw = sim::hardware_accessed();
    hw.trace.add("board restore %d", keep_palette);
    hw.board.restore(keep_palette);
}
