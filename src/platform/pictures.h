// Pictures: the file form that the machine gives the images the logic writes as BMP, and what
// such a form keeps that a BMP loses. A machine that keeps the BMP files answers as none/ does.
#pragma once
#include <stdint.h>

#include "platform/files.h"

// The extension of every image file written, its dot and at most 3 characters: ".bmp" where
// the images stay BMP files.
const char* picture_extension(void);

// Whether every palette of a colour table with several is written, each as an image of its own.
bool picture_every_palette(void);

// Whether the form keeps the TIM's colour words (picture_words wants them).
bool picture_wants_words(void);

// Hands over count 16-bit TIM colour words (2 bytes each, little-endian) of the image being
// written to output, behind those handed before: a palette image's palette, in its order; a
// 15-bit image's pixels, row by row from the top, each row as often as the file holds it.
void picture_words(Stream* output, const uint8_t* words, uint16_t count);
