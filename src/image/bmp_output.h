// BMP output: the writer of one TIM image, read row by row from the input stream, to
// out_path under the name that claim_output_name settles.
#pragma once
#include <stdint.h>

#include "image/pixel_formats.h"
#include "platform/files.h"

// A TIM image of any pixel format, the input at its first pixel; output row r shows source
// row r * div / mul, so that the file holds height * mul / div rows. The input is left behind
// the image's last byte. A file that cannot be created or written ends the run.
void save_bmp(Stream* input, const PixelFormat& format, int16_t width, int16_t height, int16_t div,
              int16_t mul);
