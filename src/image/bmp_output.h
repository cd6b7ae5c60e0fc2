// BMP output: the writers, each writing one TIM image, read row by row from the input
// stream, to out_path and returning the answer of the pause that follows every written
// file.
#pragma once
#include <stdint.h>

#include "image/pixel_formats.h"
#include "platform/files.h"

// A TIM image of any pixel format; output row r shows source row r * div / mul, so that the
// file holds height * mul / div rows.
int16_t save_bmp(Stream* input, const PixelFormat& format, int16_t width, int16_t height,
                 int16_t div, int16_t mul);
// The writers by pixel format, save_bmp with the format's row of the table.
int16_t save_bmp_4(Stream* input, int16_t width, int16_t height);
int16_t save_bmp_8(Stream* input, int16_t width, int16_t height);
int16_t save_bmp_15(Stream* input, int16_t width, int16_t height);
int16_t save_bmp_15_stretched(Stream* input, int16_t width, int16_t height, int16_t div,
                              int16_t mul);

// The 54-byte header and, for 16 and 256 colours, the colour table from the palette.
void write_bmp_header(Stream* output, int16_t width, int16_t height, int16_t colours);
// The output file, created with mode "wb"; when it cannot be created the run ends.
Stream* create_or_abort(const char* path);
// As the standard write; fewer items written than asked end the run.
uint16_t write_or_abort(const void* data, uint16_t item_size, uint16_t count, Stream* output);
