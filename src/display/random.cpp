#include "display/random.h"

#include "display/display_state.h"

int16_t random_draw(void) {
    display.random_state = display.random_state * 0x015A4E35u + 1u;
    return (int16_t)((display.random_state >> 16) & 0x7FFF);
}
