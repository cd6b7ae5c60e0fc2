// Recognising an archive by the low 16 bits of its size and walking it by its layout: the
// walker opens the archive through the stream layer, places the stream at every image in
// turn and hands it to the TIM reader, or to whoever else walks it.
#pragma once
#include <stdint.h>

#include "platform/files.h"

// What a walk does at each image. number(n) comes before the n-th image of an archive of
// more than one and carries output_name's number; it may come with no image behind it
// (an entry that points nowhere). image() finds the stream at the image's first byte with
// its layout's stretch: div, mul is 4, 7 for 7/4 of the height, 1, 1 for none.
struct ImageVisit {
    void (*number)(int16_t number);
    void (*image)(Stream* stream, int16_t div, int16_t mul);
};

// Runs the walker of the size's row with the visit and returns 1, or returns 0 and touches
// nothing when the size is not in the table.
int16_t walk_archive(const char* path, int32_t size, const ImageVisit& visit);
// The walk that paclook makes: every image named and converted.
int16_t identify_archive(const char* path, int32_t size);
