// The display feed. In converter mode it hands the image to the BMP writer; otherwise it
// shows the image row by row and saves it on request; after either, the pause.
#pragma once
#include <stdint.h>

#include "image/pixel_formats.h"
#include "platform/files.h"

// A TIM image of any pixel format, the stream at its first pixel, shown and saved
// height * mul / div lines tall: line r shows source line r * div / mul.
void show_tim(Stream* stream, const PixelFormat& format, int16_t width, int16_t height, int16_t div,
              int16_t mul);
