// The display's face towards the image conversion: palette load, screen preparation,
// clearing and the row operations, each dispatched on display_mode.
#pragma once
#include <stdint.h>

void load_palette(void);
void prepare_screen(int16_t on);
void clear_previous(int16_t width, int16_t height);
// count rows of width palette indices, top-left pixel at (x, y), unmoved.
void show_rows_8(int16_t x, int16_t y, int16_t width, int16_t count, const uint8_t* rows);
// count rows of width blue, green, red triples; (x, y) relative to the image centred on
// the screen, height being the whole image's.
void show_rows_24c(int16_t x, int16_t y, int16_t width, int16_t count, const uint8_t* rows,
                   int16_t height);
void fill_rect(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t value);
