#include "support/bmp_expect.h"

#include <stdexcept>

namespace fixture {

namespace {

uint16_t u16(const Bytes& b, size_t at) { return (uint16_t)(b.at(at) | (b.at(at + 1) << 8)); }
uint32_t u32(const Bytes& b, size_t at) { return u16(b, at) | ((uint32_t)u16(b, at + 2) << 16); }

void put16(Bytes& b, size_t at, uint32_t v) {
    b[at] = (uint8_t)v;
    b[at + 1] = (uint8_t)(v >> 8);
}
void put32(Bytes& b, size_t at, uint32_t v) {
    put16(b, at, v);
    put16(b, at + 2, v >> 16);
}

Bytes header(int w, int h, int bits, const std::vector<uint8_t>& palette) {
    int colours = bits == 4 ? 16 : bits == 8 ? 256 : 0;
    size_t offset = 54 + 4 * (size_t)colours;
    size_t row = ((size_t)w * bits + 31) / 32 * 4;
    Bytes b(offset, 0);
    b[0] = 'B', b[1] = 'M';
    put32(b, 2, (uint32_t)(offset + row * h));
    put32(b, 10, (uint32_t)offset);
    put32(b, 14, 40);
    put32(b, 18, (uint32_t)w);
    put32(b, 22, (uint32_t)h);
    put16(b, 26, 1);
    put16(b, 28, (uint32_t)bits);
    put32(b, 34, (uint32_t)(row * h));
    for (size_t i = 0; i < 4 * (size_t)colours; ++i) b[54 + i] = palette[i];
    return b;
}

void pad(Bytes& b, size_t row_bytes) {
    while (row_bytes++ % 4) b.push_back(0);
}

}  // namespace

Bytes expected_bmp(const Bytes& tim, std::vector<uint8_t>* palette, bool stretch) {
    palette->resize(1024, 0);
    uint32_t flags = u32(tim, 4);
    if (flags == tim_15bit) {
        int w = u16(tim, 16), h = u16(tim, 18);
        int out_h = stretch ? h * 7 / 4 : h;
        Bytes b = header(w, out_h, 24, *palette);
        for (int r = out_h - 1; r >= 0; --r) {
            int s = stretch ? r * 4 / 7 : r;
            for (int x = 0; x < w; ++x) {
                uint8_t bgr[3];
                bgr_of(u16(tim, 20 + 2 * ((size_t)s * w + x)), bgr);
                b.insert(b.end(), bgr, bgr + 3);
            }
            pad(b, 3 * (size_t)w);
        }
        return b;
    }
    if (flags != tim_4bit && flags != tim_8bit) throw std::invalid_argument("mode not written");
    int colours = flags == tim_4bit ? 16 : 256;
    for (int i = 0; i < colours; ++i) {
        uint8_t bgr[3];
        bgr_of(u16(tim, 20 + 2 * i), bgr);
        for (int k = 0; k < 3; ++k) (*palette)[4 * i + k] = bgr[k];
        (*palette)[4 * i + 3] = 0;
    }
    size_t image = 8 + u32(tim, 8);
    int w = u16(tim, image + 8) * (flags == tim_4bit ? 4 : 2), h = u16(tim, image + 10);
    size_t row_in = flags == tim_4bit ? (size_t)w / 2 : (size_t)w;
    Bytes b = header(w, h, flags == tim_4bit ? 4 : 8, *palette);
    for (int r = h - 1; r >= 0; --r) {
        for (size_t i = 0; i < row_in; ++i) {
            uint8_t v = tim.at(image + 12 + (size_t)r * row_in + i);
            b.push_back(flags == tim_4bit ? (uint8_t)((v << 4) | (v >> 4)) : v);
        }
        pad(b, row_in);
    }
    return b;
}

}  // namespace fixture
