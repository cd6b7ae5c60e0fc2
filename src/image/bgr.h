// PlayStation 15-bit colour words: bits 0-4 red, 5-9 green, 10-14 blue, bit 15 ignored.
#pragma once
#include <stdint.h>

// c * 255 / 31 truncated, for each 5-bit level c: a look-up is cheaper per pixel than the
// multiply and divide.
struct Levels8 {
    uint8_t of[32];
};
constexpr Levels8 levels8_from_5() {
    Levels8 table{};
    for (int c = 0; c < 32; ++c) table.of[c] = (uint8_t)(c * 255 / 31);
    return table;
}
inline constexpr Levels8 level8 = levels8_from_5();

// Blue, green, red into bgr[0..2], each c * 255 / 31 truncated.
inline void bgr_from_15(uint16_t word, uint8_t* bgr) {
    bgr[0] = level8.of[(word >> 10) & 31];
    bgr[1] = level8.of[(word >> 5) & 31];
    bgr[2] = level8.of[word & 31];
}

// A row of width 16-bit pixels (little-endian bytes) into width blue, green, red triples.
void bgr_row_from_15(const uint8_t* pixels, uint8_t* bgr, int16_t width);

// A row of bytes with two 4-bit pixels each, left pixel in the low nibble, into one palette
// index per pixel; width is the pixel count and even.
void indices_from_nibbles(const uint8_t* packed, uint8_t* indices, int16_t width);

// A 4-bit row from TIM order (left pixel in the low nibble) to BMP order (in the high one).
void nibbles_swapped(uint8_t* row, uint16_t length);
