// The TIM reader: checks the header, loads the CLUT and hands the pixel data to the feed of
// its pixel format (15-bit direct, 8-bit CLUT or 4-bit CLUT).
#pragma once
#include <stdint.h>

#include "image/pixel_formats.h"
#include "platform/files.h"

// -1 when no TIM image begins at the stream's position; 0 otherwise, an image whose pixel
// mode or size is not handled included.
int16_t tim_read(Stream* stream);
// As tim_read, but 15-bit images are shown and written height * mul / div lines tall.
int16_t tim_read_stretched(Stream* stream, int16_t div, int16_t mul);

// Where tim_read finds what it converts: the CLUT entries it reads into the palette
// (palette_entries of them), the pixel rows and the stretch they are written with.
struct TimPlace {
    const PixelFormat* format;
    int16_t width, height;       // pixels across, TIM rows
    int16_t div, mul;            // written height * mul / div lines tall
    int32_t clut_at;             // -1 for direct colour
    uint32_t clut_block_length;  // the CLUT block's length as the TIM gives it
    int32_t pixels_at;
};
// As tim_read with the layout's stretch, but converts nothing: 1 with the place filled for
// an image that tim_read converts, 0 for one it passes over, -1 where no TIM begins.
int16_t tim_place(Stream* stream, int16_t div, int16_t mul, TimPlace* place);
