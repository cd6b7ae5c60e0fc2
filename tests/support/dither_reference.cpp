#include "support/dither_reference.h"

namespace fixture {

std::vector<uint8_t> dither_image(const std::vector<uint8_t>& bgr, int width, int height,
                                  Generator& generator) {
    std::vector<uint8_t> out((size_t)width * height);
    std::vector<int> below((size_t)(width + 1) * 3, 0);
    for (int y = 0; y < height; ++y) {
        std::vector<int> work((size_t)(width + 1) * 3, 0);
        for (int i = 0; i < width * 3; ++i) work[i] = bgr[(size_t)y * width * 3 + i] + below[i];
        below.assign(below.size(), 0);
        for (int x = 0; x < width; ++x) {
            int index = 0;
            const int weight[3] = {36, 6, 1};
            for (int c = 0; c < 3; ++c) {
                int level = work[x * 3 + c] / 51;
                if (level > 5) level = 5;
                work[x * 3 + c] -= 51 * level;
                index += weight[c] * level;
            }
            int s = (generator.next() / 256) % 4;
            for (int c = 0; c < 3; ++c) {
                int e = work[x * 3 + c];
                int right = s <= 1 ? e / 2 : s == 2 ? (e / 4) * 3 : e / 4;
                int down = s <= 1 ? e / 2 : s == 2 ? e / 4 : (e / 4) * 3;
                work[(x + 1) * 3 + c] += right;
                below[x * 3 + c] = down;
            }
            out[(size_t)y * width + x] = (uint8_t)index;
        }
    }
    return out;
}

void cube_rgb(int index, uint8_t rgb[3]) {
    rgb[0] = (uint8_t)(index % 6 * 51);
    rgb[1] = (uint8_t)(index / 6 % 6 * 51);
    rgb[2] = (uint8_t)(index / 36 * 51);
}

}  // namespace fixture
