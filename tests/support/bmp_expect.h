// What the program must write for a TIM, worked out here independently of the program:
// the reference that the tests compare its BMP files with.
#pragma once
#include <cstdint>
#include <vector>

#include "support/tim_builder.h"

namespace fixture {

// The BMP for a well-formed TIM of mode 4-bit, 8-bit or 15-bit. palette: the 256 entries
// (blue, green, red, 0) that the program holds before this image; a CLUT image replaces
// its first 16 or 256. stretch: 15-bit images 7/4 times as tall, as the stretched layout.
Bytes expected_bmp(const Bytes& tim, std::vector<uint8_t>* palette, bool stretch = false);

}  // namespace fixture
