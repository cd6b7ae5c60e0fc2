// The screen the images are shown on, picked once at start-up: a table of its operations.
// The PC-9821's screen (pc9821.cpp) and the board's (board_screen.cpp) fill one each;
// where nothing is shown, no_screen's entries do nothing.
#pragma once
#include <stdint.h>

struct Screen {
    // The shared palette into the screen's own.
    void (*load_palette)(void);
    // on = 1: the monitor shows this screen's picture.
    void (*prepare)(int16_t on);
    // Clears what the last image (display.last_width x last_height, top-left at ox, oy)
    // showed and the new one of width x height does not cover.
    void (*clear)(int16_t width, int16_t height, int16_t ox, int16_t oy);
    // palette_depth has just become 8: rows of palette indices follow true-colour rows.
    void (*to_palette)(void);
    // palette_depth has just become 24: true-colour rows follow rows of palette indices.
    void (*to_true_colour)(void);
    // count rows of width palette indices, top-left pixel at (x, y).
    void (*rows_8)(int16_t x, int16_t y, int16_t width, int16_t count, const uint8_t* rows);
    // count rows of width blue, green, red triples, top-left pixel at (x, y).
    void (*rows_24)(int16_t x, int16_t y, int16_t width, int16_t count, const uint8_t* rows);
    // Puts back at the exit what start-up took over.
    void (*restore)(void);
};

// Nothing is shown: the program converts, or has not yet picked its screen.
extern const Screen no_screen;
