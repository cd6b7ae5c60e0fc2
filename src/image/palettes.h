// The colour table of the image being read: its first palette, which every image shows and
// saves, and the others that a table of several rows holds (a 16 x 4 table of a 4-bit image
// holds four palettes), each read into program.palette in its turn.
#pragma once
#include <stdint.h>

#include "image/pixel_formats.h"
#include "platform/files.h"

// Room for the largest palette, 256 entries of 2 bytes.
enum : uint16_t { palette_words_bytes = 256 * 2 };

struct ClutState {
    int32_t at = 0;       // the table's first entry in the input
    int32_t entries = 0;  // the entries its block claims, up to the frame buffer's
    // The TIM colour words of the palette in program.palette, as the file holds them.
    uint8_t words[palette_words_bytes] = {};
};

inline ClutState clut_state;

// Reads count entries (at most 256) from where the stream stands into program.palette and
// clut_state.words; entries that the file does not hold any more come out black, word 0.
void read_palette(Stream* stream, int16_t count);

// Notes where the image's table lies: its block's length as the TIM gives it, the entries
// behind the stream's position.
void note_clut(Stream* stream, uint32_t block_length);

// The whole palettes of the format that the table holds in the file: 1 at least, since the
// first one is read in every case.
int32_t palettes_held(Stream* stream, const PixelFormat& format);

// Reads palette k (0 the first) of the table into program.palette and clut_state.words.
void read_palette_number(Stream* stream, const PixelFormat& format, int32_t k);
