// The TIM reader: checks the header, loads the CLUT and hands the pixel data to the feed of
// its pixel format (15-bit direct, 8-bit CLUT or 4-bit CLUT).
#pragma once
#include <stdint.h>

#include "platform/files.h"

// -1 when no TIM image begins at the stream's position; 0 otherwise, an image whose pixel
// mode or size is not handled included.
int16_t tim_read(Stream* stream);
// As tim_read, but 15-bit images are shown and written height * mul / div lines tall.
int16_t tim_read_stretched(Stream* stream, int16_t div, int16_t mul);
