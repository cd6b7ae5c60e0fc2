#include "display/detect.h"

#include "display/board_screen.h"
#include "display/display_state.h"
#include "display/pc9821.h"
#include "platform/bios.h"
#include "platform/board.h"
#include "platform/hardware.h"
#include "shared/exit.h"
#include "shared/program_state.h"

namespace {

int16_t start_screen(void) {
    uint16_t flags = machine_detect();
    if ((flags & machine_pc98) == 0) return display_none;
    // The board's mode set may put its memory window over the E plane at E000h.
    mem_read(segment_e000, 0, display.e_plane_save, sizeof display.e_plane_save);
    if (board_set_mode(board_mode_palette) != -1) return display_board;
    if ((flags & machine_extended_bios) == 0) return display_none;
    start_256_mode();
    return display_pc9821;
}

}  // namespace

int16_t display_detect(void) {
    exit_hook_add(display_restore);
    int16_t mode = start_screen();
    display_use(mode);
    return mode;
}

void display_use(int16_t mode) {
    if (mode == display_pc9821)
        display.screen = &pc9821_screen;
    else if (mode == display_board)
        display.screen = &board_screen;
    else
        display.screen = &no_screen;
}

void display_restore(void) { display.screen->restore(); }
