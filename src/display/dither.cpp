#include "display/dither.h"

#include <string.h>

#include "display/display_state.h"
#include "display/pc9821.h"
#include "shared/program_state.h"

namespace {

// Working values below this are looked up; the rest, which only a run of near-white
// pixels reaches, take the arithmetic path.
const uint16_t table_values = 512;

// How a residual is shared out, by the pattern drawn: 0 or 1, half right and half down;
// 2, three quarters right; 3, a quarter right.
struct Split {
    uint16_t right, down;
};
constexpr Split split(uint16_t residual, uint16_t pattern) {
    uint16_t half = (uint16_t)(residual >> 1), quarter = (uint16_t)(residual >> 2);
    if (pattern < 2) return {half, half};
    if (pattern == 2) return {(uint16_t)(3 * quarter), quarter};
    return {quarter, (uint16_t)(3 * quarter)};
}

// The level min(v / 51, 5).
constexpr uint16_t level_of(uint16_t v) { return v < 255 ? (uint16_t)(v / 51) : (uint16_t)5; }

struct Shares {
    uint8_t right, down;  // of the residual: for the next pixel, for the pixel below
};

// Per component (blue, green, red) and working value: weight * level, the component's part
// of the cube index. Per pattern and working value: the shares of the residual, which below
// 512 fit a byte (at most 3 * (256 >> 2)).
struct DitherTables {
    uint8_t index_part[3][table_values];
    Shares shares[4][table_values];
};

constexpr DitherTables dither_tables_made() {
    DitherTables t{};
    const uint16_t weights[3] = {36, 6, 1};
    for (uint16_t v = 0; v < table_values; ++v) {
        uint16_t level = level_of(v);
        for (int c = 0; c < 3; ++c) t.index_part[c][v] = (uint8_t)(weights[c] * level);
        for (uint16_t p = 0; p < 4; ++p) {
            Split s = split((uint16_t)(v - 51 * level), p);
            t.shares[p][v] = {(uint8_t)s.right, (uint8_t)s.down};
        }
    }
    return t;
}

constexpr DitherTables tables = dither_tables_made();
static_assert(sizeof tables.shares[0] == 0x400, "a pattern's shares are picked by byte offset");

// Components first to 2 of a pixel, the first of them with a working value past the tables,
// worked out: their part of the cube index added to index.
__attribute__((noinline)) uint8_t wide_components(int16_t first, const uint8_t* src,
                                                  uint16_t* carry, uint8_t index) {
    const uint16_t weights[3] = {36, 6, 1};
    uint16_t pattern = (uint16_t)((display.random_state >> 24) & 3);  // drawn for this pixel
    for (int16_t c = first; c < 3; ++c) {
        uint16_t v = (uint16_t)(src[c] + carry[c]);
        uint16_t level = level_of(v);
        Split s = split((uint16_t)(v - 51 * level), pattern);
        index = (uint8_t)(index + weights[c] * level);
        carry[c] = s.down;
        carry[c + 3] = (uint16_t)(carry[c + 3] + s.right);
    }
    return index;
}

// Components c to 2 of one pixel: their part of the cube index. carry holds the pixel's
// working values less the input (the share from above and the one from the left) and, three
// on, the next pixel's; the pixel's own become its shares for the row below.
template <int c>
inline uint8_t components(const uint8_t* src, uint16_t* carry, const Shares* shares,
                          uint8_t index) {
    uint32_t v = src[c] + (uint32_t)carry[c];
    if (__builtin_expect(v >= table_values, 0)) return wide_components(c, src, carry, index);
    carry[c] = shares[v].down;
    carry[c + 3] = (uint16_t)(carry[c + 3] + shares[v].right);
    index = (uint8_t)(index + tables.index_part[c][v]);
    if constexpr (c == 2)
        return index;
    else
        return components<c + 1>(src, carry, shares, index);
}

}  // namespace

void dither_begin_image(void) { memset(display.dither_carry, 0, sizeof display.dither_carry); }

void dither_row(const uint8_t* src, uint8_t* dst, int16_t width) {
    if (width > screen_width) width = screen_width;
    if (width <= 0) return;
    uint16_t* carry = display.dither_carry[0];
    // The last pixel's share right goes beyond the row: that column keeps its carry.
    uint16_t beyond[3];
    memcpy(beyond, display.dither_carry[width], sizeof beyond);
    for (const uint8_t* end = dst + width; dst != end; ++dst, src += 3, carry += 3) {
        display.random_state = display.random_state * 0x015A4E35u + 1u;
        // The pattern, bits 24 and 25 of the state, times the 1,024 bytes of its shares.
        const Shares* shares =
            (const Shares*)((const uint8_t*)tables.shares + ((display.random_state >> 14) & 0xC00));
        *dst = components<0>(src, carry, shares, 0);
    }
    memcpy(display.dither_carry[width], beyond, sizeof beyond);
}

void dither_rows(int16_t x, int16_t y, int16_t width, int16_t count, const uint8_t* src) {
    uint8_t row[screen_width];  // dither_row cuts every row to the screen's width
    for (int16_t i = 0; i < count; ++i) {
        dither_row(src + (int32_t)i * width * 3, row, width);
        vram_put_row(x, (int16_t)(y + i), width, row);
    }
}

int16_t random_draw(void) {
    display.random_state = display.random_state * 0x015A4E35u + 1u;
    return (int16_t)((display.random_state >> 16) & 0x7FFF);
}
