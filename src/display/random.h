// The kit's random-number generator: a linear congruential generator whose state
// is 1 at every program start and is never seeded.
#pragma once
#include <stdint.h>

// The next value, 0 to 32767: bits 16 to 30 of state * 22695477 + 1 (mod 2^32).
int16_t random_draw(void);
