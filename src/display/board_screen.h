// The accelerator board's screen: palette, palette-index rows and 16-bit colour rows,
// over the board routines of platform/board.h.
#pragma once
#include <stdint.h>

#include "display/screen.h"

// The board in its 256-colour mode from start-up on; its mode, its picture on the monitor
// and the E plane are put back at the exit.
extern const Screen board_screen;

// All 256 entries of the shared palette, as red, green, blue.
void board_load_palette(void);
// h rows of w palette indices with the top-left pixel at (x, y), unclipped.
void board_put_rows_8(int16_t x, int16_t y, int16_t w, int16_t h, const uint8_t* pixels);
// h rows of w blue, green, red triples, packed to 5-6-5, one board_put_rect per row; a row
// is cut to the screen's 640 pixels.
void board_put_rows_16(int16_t x, int16_t y, int16_t w, int16_t h, const uint8_t* bgr);
// One pixel in the board's 16-bit format: red bits 15-11, green 10-5, blue 4-0.
uint16_t board_pack_565(uint8_t blue, uint8_t green, uint8_t red);
