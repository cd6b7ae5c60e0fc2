// PlayStation 15-bit colour words: bits 0-4 red, 5-9 green, 10-14 blue, bit 15 ignored.
#pragma once
#include <stdint.h>

// Blue, green, red into bgr[0..2], each c * 255 / 31 truncated.
inline void bgr_from_15(uint16_t word, uint8_t* bgr) {
    bgr[0] = (uint8_t)(((word >> 10) & 31) * 255 / 31);
    bgr[1] = (uint8_t)(((word >> 5) & 31) * 255 / 31);
    bgr[2] = (uint8_t)((word & 31) * 255 / 31);
}

// A row of width 16-bit pixels (little-endian bytes) into width blue, green, red triples.
void bgr_row_from_15(const uint8_t* pixels, uint8_t* bgr, int16_t width);

// A row of bytes with two 4-bit pixels each, left pixel in the low nibble, into one palette
// index per pixel; width is the pixel count and even.
void indices_from_nibbles(const uint8_t* packed, uint8_t* indices, int16_t width);
