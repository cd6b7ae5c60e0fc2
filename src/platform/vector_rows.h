// Row conversions that the processor may do many pixels at a time.
#pragma once
#include <stdint.h>

// Converts a leading part of a row of width 15-bit words (little-endian bytes) to blue,
// green, red bytes exactly as bgr_from_15 does, writing nothing beyond 3 * width bytes: the
// pixels it converted, from 0 (the machine offers nothing faster) to width.
int16_t vector_bgr_from_15(const uint8_t* pixels, uint8_t* bgr, int16_t width);

// Swaps the two nibbles of each byte of a leading part of length bytes, from in to out (the
// same bytes, or apart), as the portable loop does: the bytes it did, from 0 to length.
uint16_t vector_nibbles_swapped(const uint8_t* in, uint8_t* out, uint16_t length);
