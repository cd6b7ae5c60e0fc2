// Recognising an archive by the low 16 bits of its size, and walking its images.
#pragma once
#include <stdint.h>

// Runs the walker of the size's row and returns 1, or returns 0 and touches nothing when
// the size is not in the table.
int16_t identify_archive(const char* path, int32_t size);
