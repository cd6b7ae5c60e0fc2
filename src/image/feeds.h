// The display feeds. In converter mode a feed hands the image to its BMP writer; otherwise
// it shows the image row by row, pauses, and saves it on request.
#pragma once
#include <stdint.h>

#include "image/pixel_formats.h"
#include "platform/files.h"

// A TIM image of any pixel format, shown and saved height * mul / div lines tall: line r
// shows source line r * div / mul.
void show_tim(Stream* stream, const PixelFormat& format, int16_t width, int16_t height, int16_t div,
              int16_t mul);
// The feeds by pixel format, show_tim with the format's row of the table.
void show_tim_15(Stream* stream, int16_t width, int16_t height);
void show_tim_15_stretched(Stream* stream, int16_t width, int16_t height, int16_t div, int16_t mul);
void show_tim_8(Stream* stream, int16_t width, int16_t height);
void show_tim_4(Stream* stream, int16_t width, int16_t height);
