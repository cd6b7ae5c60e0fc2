#include "display/detect.h"

#include "display/display_state.h"
#include "display/pc9821.h"
#include "platform/bios.h"
#include "platform/board.h"
#include "platform/hardware.h"
#include "shared/exit.h"
#include "shared/program_state.h"

namespace {

enum : uint16_t {
    bios_mode_byte = 0x000C,     // the mode byte the program always hands to the BIOS
    bios_mode_640x480 = 0x310C,  // layout byte 0x31: the 640 x 480 screen
    bios_mode_all = 0xFFFF,
};

enum : int16_t { dim_percent = 50, board_keep_palette = 1 };

void flip_flop(const uint8_t* values, int16_t count) {
    for (int16_t i = 0; i < count; ++i) port_out(port_mode_flip_flop_2, values[i]);
}

uint8_t read_256_status(void) {
    port_out(port_mode_status, mode_status_256);
    return (uint8_t)(port_in(port_mode_status) & 1);
}

int16_t start_256_mode(void) {
    line30_suspend();
    // Recorded before anything here switches the mode: the state the program found.
    display.was_256_mode = read_256_status();
    uint16_t reported = bios_display_mode(0, 0);
    display.saved_bios_mode = (uint16_t)((reported & 0xFF00) | bios_mode_byte);
    // Hidden first, so that the mode change below does not show it again.
    text_off();
    bios_display_mode(bios_mode_all, bios_mode_640x480);
    enter_256_mode();
    graphics_on();
    return display_pc9821;
}

void restore_256_mode(void) {
    bios_display_mode(bios_mode_all, display.saved_bios_mode);
    if (display.was_256_mode == 0) {
        leave_256_mode();
        clear_planes();
        port_out(port_gdc_command, gdc_pitch);
        port_out(port_gdc_parameter, gdc_pitch_640);
    } else {
        // The mode the user had stays on, with the last image dimmed.
        scale_palette(dim_percent);
    }
    line30_resume();
    text_on();
}

}  // namespace

void enter_256_mode(void) {
    // 16 colours, allow the extended bits, 256 colours on, 480 lines, forbid again.
    static const uint8_t values[] = {0x01, 0x07, 0x21, 0x69, 0x06};
    flip_flop(values, (int16_t)sizeof values);
}

void leave_256_mode(void) {
    // Allow, 400 lines, 256 colours off, forbid, 16 colours.
    static const uint8_t values[] = {0x07, 0x68, 0x20, 0x06, 0x01};
    flip_flop(values, (int16_t)sizeof values);
}

int16_t display_detect(void) {
    exit_hook_add(display_restore);
    uint16_t flags = machine_detect();
    if ((flags & machine_pc98) == 0) return display_none;
    // The board's mode set may put its memory window over the E plane at E000h.
    mem_read(segment_e000, 0, display.e_plane_save, sizeof display.e_plane_save);
    if (board_set_mode(board_mode_palette) != -1) return display_board;
    if ((flags & machine_extended_bios) == 0) return display_none;
    return start_256_mode();
}

void display_restore(void) {
    if (program.display_mode == display_pc9821) {
        restore_256_mode();
    } else if (program.display_mode == display_board) {
        board_restore(board_keep_palette);
        mem_write(segment_e000, 0, display.e_plane_save, sizeof display.e_plane_save);
    }
}
