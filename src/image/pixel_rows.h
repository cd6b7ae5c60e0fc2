// Pixel rows: reading one from the input stream, and turning TIM rows into display and
// BMP rows, one conversion for the writers and the feeds alike. The row buffers of the
// readers and writers are sized from the limits here.
#pragma once
#include <stdint.h>

#include "image/pixel_formats.h"
#include "platform/files.h"

// A TIM is converted whole up to the size of the PlayStation frame buffer: 1024 16-bit
// units wide, 512 lines tall.
enum : int16_t {
    tim_max_width_words = 1024,
    tim_max_height = 512,
    // Pixels per row at the limit: 1024 for 15-bit, 4096 for 4-bit.
    max_pixels_15 = tim_max_width_words,
    max_pixels_4 = 4 * tim_max_width_words,
    // Bytes of one input row at the limit, in every mode.
    max_row_bytes_in = 2 * tim_max_width_words,
    // Bytes of one blue, green, red row at the limit.
    max_row_bytes_bgr = 3 * max_pixels_15,
};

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

// A PlayStation 15-bit colour word (bits 0-4 red, 5-9 green, 10-14 blue, bit 15 ignored)
// into blue, green, red in bgr[0..2], each c * 255 / 31 truncated.
inline void bgr_from_15(uint16_t word, uint8_t* bgr) {
    bgr[0] = level8.of[(word >> 10) & 31];
    bgr[1] = level8.of[(word >> 5) & 31];
    bgr[2] = level8.of[word & 31];
}

// Reads length bytes; whatever the stream no longer holds is filled with zero bytes.
void read_row(Stream* stream, uint8_t* row, uint16_t length);

// out_bytes bytes of whole pixels of a row of the kind, made from the TIM pixels at in (for
// the 4-bit kinds every byte holds two of them, left pixel in the low nibble). in and out
// may be the same row where both take the same bytes (as_read, nibbles_swapped).
void convert_row(RowKind kind, const uint8_t* in, uint8_t* out, uint16_t out_bytes);
