// The PC-9821 hardware that the display reaches directly (ports, segments), its
// 256-colour screen, and the frame buffer and analogue palette behind it.
#pragma once
#include <stdint.h>

#include "display/screen.h"

enum : uint16_t {
    port_mode_flip_flop_2 = 0x6A,  // one OUT per mode bit (value = bit number << 1 | state)
    port_mode_status = 0x9A0,      // write a register number, then read it back
    port_gdc_parameter = 0xA0,     // graphics GDC
    port_gdc_command = 0xA2,
    port_palette_index = 0xA8,  // the analogue palette: entry select, then its levels
    port_palette_green = 0xAA,
    port_palette_red = 0xAC,
    port_palette_blue = 0xAE,

    segment_window = 0xA800,        // the 32 KiB frame-buffer window
    segment_e000 = 0xE000,          // the E plane; in the 256-colour mode also the registers
    offset_bank_register = 0x0004,  // word: the bank the window at A800:0000 shows
};

enum : uint16_t {
    mode_status_256 = 0x0A,  // the 256-colour-mode status register of port 0x9A0
    gdc_pitch = 0x47,        // PITCH command; its parameter is the line pitch in words
    gdc_pitch_640 = 0x28,    // 40 words: 640 dots per line of the 16-colour planes
    bank_bytes = 32768,
};

// The 640 x 480 256-colour screen, in use once start_256_mode has switched it on; at the
// exit the 16-colour planes come back, or the mode the user had stays on, dimmed.
extern const Screen pc9821_screen;
// Into the 256-colour mode with the text screen hidden, noting what to restore at the exit.
void start_256_mode(void);

// The frame buffer: rows of palette indices through the bank-switched window.
// Rows starting left of, above, right of or below the screen are dropped whole; a row
// running past column 639 is cut there.
void vram_put_row(int16_t x, int16_t y, int16_t length, const uint8_t* row);
// count rows of length bytes, packed; row i goes to y + i.
void vram_put_rows(int16_t x, int16_t y, int16_t length, int16_t count, const uint8_t* rows);
// A rectangle set to the palette index, cut to 640 columns; nothing unless this is the
// screen in use.
void fill_rect(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t value);

// The analogue palette: the image palette, the colour cube, the dimming.
// All 256 entries of the shared palette, index first, then green, red, blue.
void load_palette_ports(void);
// Entries 0 to 215: cube index 36 b + 6 g + r gets the levels 51 b, 51 g, 51 r.
void load_cube_palette(void);
// Every level of all 256 entries, read back from the ports, times percent / 100.
void scale_palette(int16_t percent);
