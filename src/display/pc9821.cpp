#include "display/pc9821.h"

#include <string.h>

#include "display/display_state.h"
#include "display/dither.h"
#include "platform/bios.h"
#include "platform/hardware.h"
#include "shared/program_state.h"

namespace {

enum : uint8_t { cube_step = 51, cube_levels = 6 };

enum : uint16_t {
    bios_mode_byte = 0x000C,     // the mode byte the program always hands to the BIOS
    bios_mode_640x480 = 0x310C,  // layout byte 0x31: the 640 x 480 screen
    bios_mode_all = 0xFFFF,
};

enum : int16_t { dim_percent = 50 };

void select_bank(uint16_t bank) { mem_write16(segment_e000, offset_bank_register, bank); }

// The palette ports take an entry's levels in this order, after its index.
void write_levels(uint8_t green, uint8_t red, uint8_t blue) {
    port_out(port_palette_green, green);
    port_out(port_palette_red, red);
    port_out(port_palette_blue, blue);
}

uint8_t scaled(uint8_t level, int16_t percent) { return (uint8_t)(level * percent / 100); }

void flip_flop(const uint8_t* values, int16_t count) {
    for (int16_t i = 0; i < count; ++i) port_out(port_mode_flip_flop_2, values[i]);
}

// Mode flip-flop 2: into the 640 x 480 256-colour mode, and back to the 16-colour planes.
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

uint8_t read_256_status(void) {
    port_out(port_mode_status, mode_status_256);
    return (uint8_t)(port_in(port_mode_status) & 1);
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

// Partial: when the new image is at least as wide, only the bands above and below it.
void clear_frame(int16_t width, int16_t height, int16_t ox, int16_t oy) {
    if (width < display.last_width) {
        fill_rect(ox, oy, display.last_width, display.last_height, 0);
    } else if (height < display.last_height) {
        int16_t band = (int16_t)((display.last_height - height + 1) / 2);
        fill_rect(ox, oy, display.last_width, band, 0);
        fill_rect(ox, (int16_t)(screen_centre_y + height / 2), display.last_width, band, 0);
    }
}

void no_output(int16_t) {}   // the monitor shows the frame buffer from start-up on
void palette_stays(void) {}  // the TIM reader has loaded the image palette already

}  // namespace

const Screen pc9821_screen = {
    load_palette_ports,  // load_palette
    no_output,           // prepare
    clear_frame,         // clear
    palette_stays,       // to_palette
    load_cube_palette,   // to_true_colour
    vram_put_rows,       // rows_8
    dither_rows,         // rows_24
    restore_256_mode,    // restore
};

void start_256_mode(void) {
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
}

void vram_put_row(int16_t x, int16_t y, int16_t length, const uint8_t* row) {
    // No clipping at the left or top edge: such a row is not shown at all.
    if (x < 0 || y < 0 || x >= screen_width || y >= screen_height) return;
    if (x + length > screen_width) length = (int16_t)(screen_width - x);
    if (length <= 0) return;

    // The linear address needs 19 bits: 640 x 480 = 307,200 bytes.
    uint32_t address = (uint32_t)y * (uint32_t)screen_width + (uint32_t)x;
    uint16_t bank = (uint16_t)(address >> 15);
    uint16_t offset = (uint16_t)(address & (bank_bytes - 1));
    select_bank(bank);
    if ((uint32_t)offset + (uint32_t)length <= bank_bytes) {
        mem_write(segment_window, offset, row, (uint16_t)length);
        return;
    }
    // At most one split: a row is at most 640 bytes and a bank holds 32,768.
    uint16_t first = (uint16_t)(bank_bytes - offset);
    mem_write(segment_window, offset, row, first);
    select_bank((uint16_t)(bank + 1));
    mem_write(segment_window, 0, row + first, (uint16_t)(length - first));
}

void vram_put_rows(int16_t x, int16_t y, int16_t length, int16_t count, const uint8_t* rows) {
    for (int16_t i = 0; i < count; ++i)
        vram_put_row(x, (int16_t)(y + i), length, rows + (int32_t)i * length);
}

void fill_rect(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t value) {
    if (display.screen != &pc9821_screen) return;
    // Wider than the screen is cut to its 640 columns, as much as it can show.
    uint8_t row[screen_width];
    int16_t length = width < screen_width ? width : (int16_t)screen_width;
    if (length > 0) memset(row, value, (size_t)length);
    for (int16_t j = 0; j < height; ++j) vram_put_rows(x, (int16_t)(y + j), length, 1, row);
}

void load_palette_ports(void) {
    for (int16_t i = 0; i < 256; ++i) {
        const uint8_t* entry = program.palette[i];  // blue, green, red, 0
        port_out(port_palette_index, (uint8_t)i);
        write_levels(entry[1], entry[2], entry[0]);
    }
}

void load_cube_palette(void) {
    uint8_t n = 0;
    for (uint8_t b = 0; b < cube_levels; ++b)
        for (uint8_t g = 0; g < cube_levels; ++g)
            for (uint8_t r = 0; r < cube_levels; ++r) {
                port_out(port_palette_index, n++);
                write_levels((uint8_t)(cube_step * g), (uint8_t)(cube_step * r),
                             (uint8_t)(cube_step * b));
            }
}

void scale_palette(int16_t percent) {
    for (int16_t i = 0; i < 256; ++i) {
        port_out(port_palette_index, (uint8_t)i);
        uint8_t green = port_in(port_palette_green);
        uint8_t red = port_in(port_palette_red);
        uint8_t blue = port_in(port_palette_blue);
        // The entry stays selected: the new levels go straight back.
        write_levels(scaled(green, percent), scaled(red, percent), scaled(blue, percent));
    }
}
