#include "pacgen/reference_rgb.h"

#include <cstddef>
#include <vector>

#include "fixture/bmp_expect.h"

using fixture::Bytes;

namespace {

uint32_t u32(const Bytes& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | ((uint32_t)b[at + 3] << 24);
}

// Pixel x of a BMP row as blue, green, red.
const uint8_t* bgr_at(const Bytes& bmp, const uint8_t* row, int bits, int x) {
    if (bits == 24) return row + 3 * x;
    int index = bits == 8 ? row[x] : (x % 2 ? row[x / 2] & 0x0F : row[x / 2] >> 4);
    return &bmp[54 + 4 * index];
}

}  // namespace

Bytes reference_rgb(const Bytes& tim, bool stretched) {
    std::vector<uint8_t> palette;
    Bytes bmp = fixture::expected_bmp(tim, &palette, stretched);
    int width = (int)u32(bmp, 18), height = (int)u32(bmp, 22), bits = bmp[28];
    size_t stride = ((size_t)width * bits + 31) / 32 * 4;
    Bytes rgb;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = &bmp[u32(bmp, 10) + (size_t)(height - 1 - y) * stride];
        for (int x = 0; x < width; ++x) {
            const uint8_t* bgr = bgr_at(bmp, row, bits, x);
            rgb.insert(rgb.end(), {bgr[2], bgr[1], bgr[0]});
        }
    }
    return rgb;
}
