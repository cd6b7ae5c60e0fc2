// The pixel formats handled, in one table: how the TIM reader knows each one, how many bytes
// its rows take, how the feeds show a row and how the writers turn it into a BMP row. The
// stretch of one archive layout is a parameter of the feeds and writers, not a format.
#pragma once
#include <stdint.h>

// The BMP header's colour code: 16 and 256 are colour-table sizes; 1677 is the code of a
// 24-bit file, which has no table.
enum : int16_t { colours_16 = 16, colours_256 = 256, colours_24bit = 1677 };

// How a TIM row becomes a BMP row.
enum class BmpRow : uint8_t {
    nibbles_swapped,  // TIM keeps the left pixel in the low nibble, BMP in the high one
    as_read,          // palette indices, unchanged
    bgr_from_15,      // each 16-bit pixel to blue, green, red
};

// How a TIM row is shown.
enum class ShownRow : uint8_t {
    nibbles_split,  // one palette index per pixel, to show_rows_8
    as_read,        // palette indices, unchanged, to show_rows_8
    bgr_from_15,    // blue, green, red per pixel, to show_rows_24c
};

struct PixelFormat {
    uint16_t tim_flags;         // the low half of the TIM flag word
    int16_t palette_entries;    // CLUT entries read and colour-table entries written; 0: none
    uint16_t tim_bits;          // bits per pixel of a TIM row
    int16_t bmp_colours;        // the BMP header's colour code
    uint16_t bmp_bits;          // bits per pixel of a BMP row
    uint16_t bmp_pixel_offset;  // where a BMP file's rows begin: headers and colour table
    BmpRow bmp_row;
    ShownRow shown_row;
};

inline constexpr PixelFormat pixel_formats[] = {
    // TIM flags, palette, TIM bits, colours, BMP bits, pixel offset, BMP row, shown row
    {8, 16, 4, colours_16, 4, 118, BmpRow::nibbles_swapped, ShownRow::nibbles_split},
    {9, 256, 8, colours_256, 8, 1078, BmpRow::as_read, ShownRow::as_read},
    {2, 0, 16, colours_24bit, 24, 54, BmpRow::bgr_from_15, ShownRow::bgr_from_15},
};
inline constexpr const PixelFormat& format_4bit = pixel_formats[0];
inline constexpr const PixelFormat& format_8bit = pixel_formats[1];
inline constexpr const PixelFormat& format_15bit = pixel_formats[2];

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

// The format of a header colour code; every code but 16 and 256 is a 24-bit file.
constexpr const PixelFormat& pixel_format_of_colours(int16_t colours) {
    for (const PixelFormat& f : pixel_formats)
        if (f.bmp_colours == colours) return f;
    return format_15bit;
}

// Pixels across a TIM row of width_words 16-bit units.
constexpr int16_t tim_pixels(const PixelFormat& format, uint16_t width_words) {
    return (int16_t)(width_words * (16 / format.tim_bits));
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
