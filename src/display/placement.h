// The display's face towards the image conversion: palette load, screen preparation,
// clearing, palette depth and the row operations, each handed to the screen in use.
#pragma once
#include <stdint.h>

// The shared palette into the PC-9821's palette or the board's.
void load_palette(void);
// on = 1: the board's picture goes to the monitor; nothing for the PC-9821.
void prepare_screen(int16_t on);
// Clears what the last image showed and the new one of width x height does not cover,
// and remembers the new size; the dithering starts afresh.
void clear_previous(int16_t width, int16_t height);
// count rows of width palette indices, top-left pixel at (x, y), unmoved.
void show_rows_8(int16_t x, int16_t y, int16_t width, int16_t count, const uint8_t* rows);
// count rows of width blue, green, red triples; (x, y) relative to the image centred on
// the screen, height being the whole image's.
void show_rows_24c(int16_t x, int16_t y, int16_t width, int16_t count, const uint8_t* rows,
                   int16_t height);
