// A machine without the accelerator board, or a build that cannot reach the board's
// resident driver (the DOS build): the mode set is refused, so display detection moves on,
// and nothing calls the other routines.
#include "platform/board.h"

int16_t board_set_mode(int16_t) { return -1; }
void board_clear(void) {}
void board_output(int16_t) {}
void board_fill(int16_t, int16_t, int16_t, int16_t, uint16_t) {}
void board_set_color(const uint8_t*, int16_t) {}
void board_put_rect(int16_t, int16_t, int16_t, int16_t, int16_t, const void*) {}
void board_restore(int16_t) {}
