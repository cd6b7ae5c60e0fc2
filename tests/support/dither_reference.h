// The dithering with the carry between rows of one image, written
// here independently of the program: what the PC-9821 screen must show for a true-colour
// image. Also the dithering's random-number generator, and the cube's colours.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fixture {

struct Generator {
    uint32_t state = 1;
    int next() {
        state = state * 22695477u + 1u;
        return (int)((state >> 16) % 32768);
    }
};

// width x height blue, green, red triples into cube indices, rows top to bottom.
std::vector<uint8_t> dither_image(const std::vector<uint8_t>& bgr, int width, int height,
                                  Generator& generator);

// The levels of cube entry index as red, green, blue.
void cube_rgb(int index, uint8_t rgb[3]);

}  // namespace fixture
