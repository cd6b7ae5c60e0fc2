#include "display/dither.h"

#include <string.h>

#include "display/display_state.h"
#include "display/random.h"
#include "display/vram.h"

namespace {

const int16_t weights[3] = {36, 6, 1};  // blue, green, red

// L = min(v / 51, 5) by comparisons; the working value keeps the residual v - 51 L.
int16_t take_level(uint16_t& v) {
    int16_t level = v < 51 ? 0 : v < 102 ? 1 : v < 153 ? 2 : v < 204 ? 3 : v < 255 ? 4 : 5;
    v = (uint16_t)(v - 51 * level);
    return level;
}

// s = 0 or 1: half right, half down; s = 2: three quarters right; s = 3: a quarter right.
uint16_t right_share(uint16_t e, int16_t s) {
    if (s < 2) return (uint16_t)(e >> 1);
    return s == 2 ? (uint16_t)(3 * (e >> 2)) : (uint16_t)(e >> 2);
}

uint16_t down_share(uint16_t e, int16_t s) {
    if (s < 2) return (uint16_t)(e >> 1);
    return s == 2 ? (uint16_t)(e >> 2) : (uint16_t)(3 * (e >> 2));
}

}  // namespace

void dither_begin_image(void) { memset(display.dither_carry, 0, sizeof display.dither_carry); }

void dither_row(const uint8_t* src, uint8_t* dst, int16_t width) {
    if (width > dither_max_width) width = dither_max_width;
    // Room for the share that the last pixel passes beyond the row.
    uint16_t work[dither_max_width + 2][3];
    for (int16_t i = 0; i < width; ++i)
        for (int16_t c = 0; c < 3; ++c) {
            work[i][c] = (uint16_t)(src[3 * i + c] + display.dither_carry[i][c]);
            display.dither_carry[i][c] = 0;
        }
    if (width > 0) work[width][0] = work[width][1] = work[width][2] = 0;

    for (int16_t i = 0; i < width; ++i) {
        int16_t index = 0;
        for (int16_t c = 0; c < 3; ++c) index = (int16_t)(index + weights[c] * take_level(work[i][c]));
        int16_t s = (int16_t)((random_draw() >> 8) & 3);
        for (int16_t c = 0; c < 3; ++c) {
            uint16_t e = work[i][c];
            work[i + 1][c] = (uint16_t)(work[i + 1][c] + right_share(e, s));
            display.dither_carry[i][c] = down_share(e, s);
        }
        dst[i] = (uint8_t)index;
    }
}

void dither_rows(int16_t x, int16_t y, int16_t width, int16_t count, const uint8_t* src) {
    uint8_t row[dither_max_width];
    for (int16_t i = 0; i < count; ++i) {
        dither_row(src + (int32_t)i * width * 3, row, width);
        vram_put_row(x, (int16_t)(y + i), width, row);
    }
}
