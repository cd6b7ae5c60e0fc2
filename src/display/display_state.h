// The Display's program-wide variables.
#pragma once
#include <stdint.h>

struct DisplayState {
    int16_t display_mode = -1;  // -1 before detection; 0 nothing shown, 1 PC-9821, 2 board
    int16_t palette_depth = 8;  // 8: image palette (board mode 2); 24: colour cube (mode 15)
    int16_t last_width = 640;   // the image last shown; the first image clears as if a
    int16_t last_height = 512;  // 640 x 512 image had been shown before it
    int16_t was_256_mode = 0;
    uint16_t saved_bios_mode = 0;
    uint8_t e_plane_save[2560] = {};
    uint32_t random_state = 1;  // the kit's generator: 1 at start, never seeded
    // The dithering's share for the pixel below, per column and component (blue, green,
    // red), kept between the rows of one image: 640 columns and the two beyond.
    uint16_t dither_carry[642][3] = {};
};

extern DisplayState display;
