#include "image/palettes.h"

#include "image/pixel_rows.h"
#include "shared/bytes.h"
#include "shared/program_state.h"
#include "stream/ef_stream.h"

namespace {

enum : int32_t {
    clut_block_header_bytes = 12,  // length, x, y, width, height
    // A table lies in the frame buffer, as an image does.
    clut_max_entries = (int32_t)tim_max_width_words * tim_max_height,
};

}  // namespace

void read_palette(Stream* stream, int16_t count) {
    uint16_t entries = ef_read(clut_state.words, 2, (uint16_t)count, stream);
    for (int16_t i = 0; i < count; ++i) {
        uint8_t* entry = program.palette[i];
        if (i >= (int16_t)entries) put_u16(clut_state.words + 2 * i, 0);
        bgr_from_15(read_u16(clut_state.words + 2 * i), entry);
        entry[3] = 0;
    }
}

void note_clut(Stream* stream, uint32_t block_length) {
    clut_state.at = ef_tell(stream);
    uint32_t entries =
        block_length < clut_block_header_bytes ? 0 : (block_length - clut_block_header_bytes) / 2;
    clut_state.entries = entries > clut_max_entries ? clut_max_entries : (int32_t)entries;
}

int32_t palettes_held(Stream* stream, const PixelFormat& format) {
    int32_t back = ef_tell(stream);
    int32_t size = ef_seek(stream, 0, 2) == 0 ? ef_tell(stream) : 0;
    ef_seek(stream, back, 0);
    int32_t in_file = size > clut_state.at ? (size - clut_state.at) / 2 : 0;
    int32_t entries = clut_state.entries < in_file ? clut_state.entries : in_file;
    int32_t whole = entries / format.palette_entries;
    return whole > 1 ? whole : 1;
}

void read_palette_number(Stream* stream, const PixelFormat& format, int32_t k) {
    ef_seek_sum(stream, clut_state.at, k * 2 * format.palette_entries);
    read_palette(stream, format.palette_entries);
}
