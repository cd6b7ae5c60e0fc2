// No vector unit (a 16-bit x86, WebAssembly as built here): every pixel is left to the
// portable loop.
#include "platform/vector_rows.h"

int16_t vector_bgr_from_15(const uint8_t*, uint8_t*, int16_t) { return 0; }

uint16_t vector_nibbles_swapped(const uint8_t*, uint8_t*, uint16_t) { return 0; }
