#include "platform/sim/board_model.h"

#include <algorithm>
#include <cstring>

namespace sim {

BoardModel::BoardModel(bool present) : present_(present), frame_((size_t)width * height, 0) {}

void BoardModel::store(int x, int y, uint16_t value) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    frame_[(size_t)y * width + x] = mode_ == 2 ? (uint16_t)(value & 0xFF) : value;
}

int16_t BoardModel::set_mode(int16_t mode) {
    if (!present_ || (mode != 2 && mode != 15)) return -1;
    if (!recorded_) {
        recorded_ = true;
        recorded_mode_ = mode_;
        recorded_output_ = output_;
    }
    mode_ = mode;
    // The picture after a mode change is undefined: leave a pattern that a missing clear shows.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) store(x, y, (uint16_t)((x ^ y) * 0x9E37u));
    return 0;
}

void BoardModel::clear() {
    if (present_) std::fill(frame_.begin(), frame_.end(), 0);
}

void BoardModel::fill(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t value) {
    if (!present_ || mode_ == idle_mode) return;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) store(x, y, value);
}

void BoardModel::set_color(const uint8_t rgb[3], int16_t index) {
    if (!present_ || mode_ != 2 || index < 0 || index > 255) return;  // mode 15 has no palette
    std::memcpy(palette_[index], rgb, 3);
}

// Rows above 0 or below 767 are dropped whole; pixels left of x = 0 (or right of 1023) are
// dropped and the rest of each row lands where it belongs.
void BoardModel::put_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t kind,
                          const void* pixels) {
    if (!present_ || mode_ == idle_mode || kind != 1) return;
    int columns = x2 - x1 + 1, rows = y2 - y1 + 1;
    if (columns <= 0 || rows <= 0) return;
    const uint8_t* bytes = static_cast<const uint8_t*>(pixels);
    int pixel_bytes = mode_ == 2 ? 1 : 2;
    for (int i = 0; i < rows; ++i) {
        int y = y1 + i;
        if (y < 0 || y >= height) continue;
        for (int j = 0; j < columns; ++j) {
            const uint8_t* p = bytes + ((size_t)i * columns + j) * pixel_bytes;
            uint16_t value = pixel_bytes == 1 ? p[0] : (uint16_t)(p[0] | p[1] << 8);
            store(x1 + j, y, value);
        }
    }
}

void BoardModel::restore(int16_t) {
    // The palette is never put back, whatever the argument.
    if (!present_ || !recorded_) return;
    mode_ = recorded_mode_;
    output_ = recorded_output_;
}

}  // namespace sim
