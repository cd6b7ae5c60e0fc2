// The PC-9821 256-colour frame buffer: rows of palette indices through the
// bank-switched window.
#pragma once
#include <stdint.h>

// Rows starting left of, above, right of or below the screen are dropped whole; a row
// running past column 639 is cut there.
void vram_put_row(int16_t x, int16_t y, int16_t length, const uint8_t* row);
// count rows of length bytes, packed; row i goes to y + i.
void vram_put_rows(int16_t x, int16_t y, int16_t length, int16_t count, const uint8_t* rows);
