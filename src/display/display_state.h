// The Display's own variables.
#pragma once
#include <stdint.h>

#include "display/screen.h"
#include "shared/program_state.h"

struct DisplayState {
    const Screen* screen = &no_screen;  // picked by display_detect
    int16_t last_width = screen_width;  // the image last shown; the first image clears as
    int16_t last_height = 512;          // if a 640 x 512 image had been shown before it
    int16_t was_256_mode = 0;           // the PC-9821 was in its 256-colour mode at start
    uint16_t saved_bios_mode = 0;       // the BIOS display mode to restore at the exit
    // The 2,560 bytes at E000:0000 that the board's mode set may cover; put back at the exit.
    uint8_t e_plane_save[2560] = {};
    uint32_t random_state = 1;  // the dithering's generator: 1 at start, never seeded
    // The dithering's share for the pixel below, per column and component (blue, green,
    // red), kept between the rows of one image: the screen's columns and the two beyond.
    uint16_t dither_carry[screen_width + 2][3] = {};
};

inline DisplayState display;
