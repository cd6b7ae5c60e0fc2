// Recognising an archive by the low 16 bits of its size and walking it by its layout: the
// walker opens the archive through the stream layer, places the stream at every image in
// turn and hands it to the TIM reader.
#pragma once
#include <stdint.h>

// Runs the walker of the size's row and returns 1, or returns 0 and touches nothing when
// the size is not in the table.
int16_t identify_archive(const char* path, int32_t size);
