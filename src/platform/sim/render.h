// What the monitor of the simulated machine shows, as an RGB image: the board's top-left
// 640 x 480 while its output is selected; otherwise the PC-98's graphics screen (the
// 256-colour screen through the analogue palette, or the four 16-colour planes), black
// while the graphics screen is hidden. The text screen is not drawn.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sim/board_model.h"
#include "platform/sim/pc98_model.h"

namespace sim {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // red, green, blue per pixel, rows top to bottom

    const uint8_t* at(int x, int y) const { return &rgb[((size_t)y * width + x) * 3]; }
};

Picture render(const Pc98Model& pc98, const BoardModel& board);

// A 5-6-5 word as 8-bit levels: each field's top bits repeated into the low ones.
void rgb_from_565(uint16_t word, uint8_t rgb[3]);

}  // namespace sim
