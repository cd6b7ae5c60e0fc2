#include "support/tim_builder.h"

#include <cstddef>

namespace fixture {

namespace {

void put16(Bytes& b, uint16_t v) {
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}

void put32(Bytes& b, uint32_t v) {
    put16(b, (uint16_t)v);
    put16(b, (uint16_t)(v >> 16));
}

}  // namespace

Bytes build_tim(const TimSpec& spec) {
    Bytes b;
    put16(b, spec.magic);
    put16(b, spec.reserved);
    put32(b, spec.flags);
    if (spec.flags & 8) {
        uint32_t length = spec.clut_length >= 0 ? (uint32_t)spec.clut_length
                                                : (uint32_t)(12 + 2 * spec.clut.size());
        put32(b, length);
        put16(b, 0);  // x
        put16(b, 480);  // y
        put16(b, spec.clut_width);
        put16(b, spec.clut_height);
        for (uint16_t c : spec.clut) put16(b, c);
    }
    put32(b, (uint32_t)(12 + spec.pixels.size()));
    put16(b, 320);  // x
    put16(b, 0);    // y
    put16(b, spec.width_words);
    put16(b, spec.height);
    b.insert(b.end(), spec.pixels.begin(), spec.pixels.end());
    return b;
}

Bytes tim_direct15(uint16_t width, uint16_t height, const std::vector<uint16_t>& pixels) {
    TimSpec spec;
    spec.flags = tim_15bit;
    spec.width_words = width;
    spec.height = height;
    for (uint16_t p : pixels) put16(spec.pixels, p);
    return build_tim(spec);
}

Bytes tim_clut8(uint16_t width, uint16_t height, const std::vector<uint16_t>& clut,
                const Bytes& indices) {
    TimSpec spec;
    spec.flags = tim_8bit;
    spec.clut = clut;
    spec.clut_width = (uint16_t)clut.size();
    spec.width_words = (uint16_t)(width / 2);
    spec.height = height;
    spec.pixels = indices;
    return build_tim(spec);
}

Bytes tim_clut4(uint16_t width, uint16_t height, const std::vector<uint16_t>& clut,
                const Bytes& indices) {
    TimSpec spec;
    spec.flags = tim_4bit;
    spec.clut = clut;
    spec.clut_width = 16;
    spec.clut_height = (uint16_t)((clut.size() + 15) / 16);
    spec.width_words = (uint16_t)(width / 4);
    spec.height = height;
    for (size_t i = 0; i + 1 < indices.size(); i += 2)
        spec.pixels.push_back((uint8_t)((indices[i] & 15) | ((indices[i + 1] & 15) << 4)));
    return build_tim(spec);
}

}  // namespace fixture
