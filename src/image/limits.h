// Image size limits: a TIM is converted whole up to the PlayStation frame buffer, whose
// width is 1024 16-bit units and height 512 lines. Every row buffer is sized from these.
#pragma once
#include <stdint.h>

enum : int16_t {
    tim_max_width_words = 1024,
    tim_max_height = 512,
    // Pixels per row at the limit: 1024 for 15-bit, 2048 for 8-bit, 4096 for 4-bit.
    max_pixels_15 = tim_max_width_words,
    max_pixels_8 = 2 * tim_max_width_words,
    max_pixels_4 = 4 * tim_max_width_words,
    // Bytes of one input row at the limit, in every mode.
    max_row_bytes_in = 2 * tim_max_width_words,
    // Bytes of one blue, green, red row at the limit.
    max_row_bytes_bgr = 3 * max_pixels_15,
};
