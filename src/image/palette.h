// The shared palette: 256 entries of blue, green, red, 0 (the order of a BMP colour table).
// The TIM reader writes it from each CLUT; entries beyond the CLUT keep what an earlier
// image left there.
#pragma once
#include <stdint.h>

struct ConversionState {
    uint8_t palette[256][4] = {};
};

extern ConversionState conversion;
