#include "image/pixel_rows.h"

#include <string.h>

#include "platform/vector_rows.h"
#include "shared/bytes.h"
#include "stream/ef_stream.h"

namespace {

void bgr_row_from_15(const uint8_t* pixels, uint8_t* bgr, int16_t width) {
    // The machine converts what it can many pixels at a time; the rest goes one by one.
    for (int16_t i = vector_bgr_from_15(pixels, bgr, width); i < width; ++i)
        bgr_from_15(read_u16(pixels + 2 * i), bgr + 3 * i);
}

void indices_from_nibbles(const uint8_t* packed, uint8_t* indices, int16_t width) {
    for (int16_t i = 0; i < width / 2; ++i) {
        indices[2 * i] = packed[i] & 0x0F;
        indices[2 * i + 1] = packed[i] >> 4;
    }
}

void nibbles_swapped(const uint8_t* in, uint8_t* out, uint16_t length) {
    for (uint16_t i = vector_nibbles_swapped(in, out, length); i < length; ++i)
        out[i] = (uint8_t)((in[i] << 4) | (in[i] >> 4));
}

}  // namespace

void read_row(Stream* stream, uint8_t* row, uint16_t length) {
    uint16_t got = ef_read(row, 1, length, stream);
    if (got < length) memset(row + got, 0, (size_t)(length - got));
}

void convert_row(RowKind kind, const uint8_t* in, uint8_t* out, uint16_t out_bytes) {
    switch (kind) {
    case RowKind::as_read:
        if (in != out) memcpy(out, in, out_bytes);
        break;
    case RowKind::nibbles_swapped: nibbles_swapped(in, out, out_bytes); break;
    case RowKind::nibbles_split: indices_from_nibbles(in, out, (int16_t)out_bytes); break;
    case RowKind::bgr_from_15: bgr_row_from_15(in, out, (int16_t)(out_bytes / 3)); break;
    }
}
