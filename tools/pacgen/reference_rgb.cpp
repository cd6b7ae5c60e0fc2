#include "pacgen/reference_rgb.h"

#include <vector>

#include "fixture/bmp_expect.h"
#include "fixture/bmp_header.h"

using fixture::Bytes;

Bytes reference_rgb(const Bytes& tim, bool stretched) {
    std::vector<uint8_t> palette;
    Bytes bmp = fixture::expected_bmp(tim, &palette, stretched);
    fixture::BmpHeader header;
    fixture::read_bmp_header(bmp, &header);
    Bytes rgb;
    for (uint32_t y = 0; y < header.height; ++y)
        for (uint32_t x = 0; x < header.width; ++x) {
            const uint8_t* bgr = fixture::bmp_bgr_at(bmp, header, x, y);
            rgb.insert(rgb.end(), {bgr[2], bgr[1], bgr[0]});
        }
    return rgb;
}
