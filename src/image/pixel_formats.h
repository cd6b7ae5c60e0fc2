// The pixel formats handled, in one table: how the TIM reader knows each one, how many bytes
// its rows take, how the feeds show a row and how the writers turn it into a BMP row. A new
// TIM mode is a row here and, where no conversion of pixel_rows fits, one more RowKind. The
// stretch of one archive layout is a parameter of the feeds and writers, not a format.
#pragma once
#include <stdint.h>

// How a TIM row becomes a BMP or a display row (convert_row in pixel_rows.h).
enum class RowKind : uint8_t {
    as_read,          // palette indices, unchanged
    nibbles_swapped,  // 4-bit: TIM keeps the left pixel in the low nibble, BMP in the high one
    nibbles_split,    // 4-bit: one palette index per pixel
    bgr_from_15,      // each 16-bit pixel to blue, green, red
};

struct PixelFormat {
    uint16_t tim_flags;         // the low half of the TIM flag word
    int16_t palette_entries;    // CLUT entries read and colour-table entries written; 0: none
    uint16_t tim_bits;          // bits per pixel of a TIM row
    uint16_t bmp_bits;          // bits per pixel of a BMP row
    uint16_t bmp_pixel_offset;  // where a BMP file's rows begin: headers and colour table
    RowKind bmp_row;
    RowKind shown_row;
    uint16_t shown_bits;  // 8: palette indices for show_rows_8; 24: blue, green, red triples
};

inline constexpr PixelFormat pixel_formats[] = {
    // TIM flags, palette, TIM bits, BMP bits, pixel offset, BMP row, shown row, shown bits
    {8, 16, 4, 4, 118, RowKind::nibbles_swapped, RowKind::nibbles_split, 8},
    {9, 256, 8, 8, 1078, RowKind::as_read, RowKind::as_read, 8},
    {2, 0, 16, 24, 54, RowKind::bgr_from_15, RowKind::bgr_from_15, 24},
};

// The file header and the info header come before the colour table.
enum : uint16_t {
    bmp_file_header_bytes = 14,
    bmp_info_header_bytes = 40,
    bmp_headers_bytes = bmp_file_header_bytes + bmp_info_header_bytes,
};
constexpr bool offsets_follow_the_tables() {
    for (const PixelFormat& f : pixel_formats)
        if (f.bmp_pixel_offset != bmp_headers_bytes + 4 * f.palette_entries) return false;
    return true;
}
static_assert(offsets_follow_the_tables(), "pixel data lies right behind the colour table");

// The format of a TIM flag word's low half; null for a pixel mode that is not handled.
constexpr const PixelFormat* pixel_format_of_tim(uint16_t flags) {
    for (const PixelFormat& f : pixel_formats)
        if (f.tim_flags == flags) return &f;
    return nullptr;
}

// Pixels across a TIM row of width_words 16-bit units.
constexpr int16_t tim_pixels(const PixelFormat& format, uint16_t width_words) {
    return (int16_t)((int32_t)width_words * 16 / format.tim_bits);
}

// Bytes of one TIM row; a 4-bit row of an odd width ends in half a byte.
constexpr uint16_t tim_row_bytes(const PixelFormat& format, int16_t width) {
    return (uint16_t)(((int32_t)width * format.tim_bits + 7) / 8);
}

// Bytes of one BMP row before its padding.
constexpr uint16_t bmp_row_bytes(const PixelFormat& format, int16_t width) {
    return (uint16_t)(((int32_t)width * format.bmp_bits + 7) / 8);
}

// The zero bytes that pad a BMP row to a multiple of 4 bytes.
constexpr uint16_t bmp_row_padding(const PixelFormat& format, int16_t width) {
    return (uint16_t)((4 - bmp_row_bytes(format, width) % 4) % 4);
}
