// Output file names, written into out_path behind the output prefix.
#pragma once
#include <stdint.h>

// -1: the archive's own name and ".bmp"; n >= 0: its first six characters, n as two or more
// digits and ".bmp".
void output_name(int16_t number);
