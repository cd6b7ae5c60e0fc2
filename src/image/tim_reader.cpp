// TIM layout (little-endian, offsets from the image's first byte):
//   0  u16  identifier 0x10, version 0        8  u32  length of the first block
//   2  u16  reserved, 0                      12  u16  x      14  u16  y (ignored)
//   4  u16  flags: bits 0-2 pixel mode,      16  u16  width in 16-bit units
//           bit 3 CLUT present               18  u16  height in lines
//   6  u16  high flags (ignored)             20  ...  CLUT entries, or the pixel rows
// With a CLUT (flags 8: 4-bit, 9: 8-bit), the image block follows at 8 + CLUT length with
// the same 12-byte header, so its width and height lie at CLUT length + 16 and + 18.
#include "image/tim_reader.h"

#include "display/placement.h"
#include "image/feeds.h"
#include "image/palettes.h"
#include "image/pixel_formats.h"
#include "image/pixel_rows.h"
#include "shared/bytes.h"
#include "shared/program_state.h"
#include "stream/ef_stream.h"

namespace {

enum : int16_t { header_bytes = 20 };

bool size_handled(uint16_t width_words, uint16_t height) {
    return width_words <= (uint16_t)tim_max_width_words && height <= (uint16_t)tim_max_height;
}

void place_size(TimPlace* place, uint16_t width_words, uint16_t height) {
    place->width = tim_pixels(*place->format, width_words);
    place->height = (int16_t)height;
}

// The image block of a CLUT image follows the CLUT block: its size is read there.
int16_t place_clut_image(Stream* stream, int32_t start, const uint8_t* header, TimPlace* place) {
    // The sum is formed in 32 bits and may wrap; past 2 GiB nothing can be sought.
    uint32_t dims_at = (uint32_t)start + read_u32(header + 8) + 16;
    if (dims_at > 0x7FFFFFF0u) return 0;
    uint8_t dims[4] = {0, 0, 0, 0};
    if (ef_seek(stream, (int32_t)dims_at, 0) != 0) return 0;
    ef_read(dims, 1, 4, stream);
    uint16_t width_words = read_u16(dims), height = read_u16(dims + 2);
    if (!size_handled(width_words, height)) return 0;
    place_size(place, width_words, height);
    place->pixels_at = (int32_t)dims_at + 4;
    // Only direct-colour images take the stretch of their layout.
    place->div = place->mul = 1;
    return 1;
}

int16_t place_tim(Stream* stream, int16_t div, int16_t mul, TimPlace* place) {
    int32_t start = ef_tell(stream);
    uint8_t header[header_bytes];
    if (ef_read(header, 1, header_bytes, stream) < header_bytes) return -1;
    if (read_u16(header + 2) != 0 || read_u16(header) != 0x0010) return -1;

    place->format = pixel_format_of_tim(read_u16(header + 4));
    if (!place->format) return 0;
    place->clut_at = start + header_bytes;
    place->clut_block_length = read_u32(header + 8);
    if (place->format->palette_entries > 0) return place_clut_image(stream, start, header, place);

    uint16_t width_words = read_u16(header + 16), height = read_u16(header + 18);
    if (!size_handled(width_words, height)) return 0;
    place_size(place, width_words, height);
    place->pixels_at = place->clut_at;
    place->clut_at = -1;
    place->div = div;
    place->mul = mul;
    return 1;
}

int16_t read_tim(Stream* stream, int16_t div, int16_t mul) {
    TimPlace place;
    int16_t found = place_tim(stream, div, mul, &place);
    if (found != 1) return found;
    // The image block's size is checked before the CLUT reaches the palette, so that an
    // image too large to handle changes nothing, like an unhandled mode.
    if (place.clut_at >= 0) {
        ef_seek(stream, place.clut_at, 0);
        note_clut(stream, place.clut_block_length);
        read_palette(stream, place.format->palette_entries);
        load_palette();
        ef_seek(stream, place.pixels_at, 0);
    }
    show_tim(stream, *place.format, place.width, place.height, place.div, place.mul);
    return 0;
}

}  // namespace

int16_t tim_read(Stream* stream) { return read_tim(stream, 1, 1); }

int16_t tim_read_stretched(Stream* stream, int16_t div, int16_t mul) {
    return read_tim(stream, div, mul);
}

int16_t tim_place(Stream* stream, int16_t div, int16_t mul, TimPlace* place) {
    return place_tim(stream, div, mul, place);
}
