// The PC-9821 analogue palette: the image palette, the colour cube, the dimming.
#pragma once
#include <stdint.h>

// All 256 entries of the shared palette, index first, then green, red, blue.
void load_palette_ports(void);
// Entries 0 to 215: cube index 36 b + 6 g + r gets the levels 51 b, 51 g, 51 r.
void load_cube_palette(void);
// Every level of all 256 entries, read back from the ports, times percent / 100.
void scale_palette(int16_t percent);
