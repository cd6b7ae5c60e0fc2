// The accelerator board's resident-driver protocol is not available to this build: the
// mode set answers as a machine without the board does, and detection moves on.
#include "platform/board.h"

int16_t board_set_mode(int16_t) { return -1; }

// Never reached: nothing calls them unless board_set_mode succeeded.
void board_clear(void) {}
void board_output(int16_t) {}
void board_fill(int16_t, int16_t, int16_t, int16_t, uint16_t) {}
void board_set_color(const uint8_t*, int16_t) {}
void board_put_rect(int16_t, int16_t, int16_t, int16_t, int16_t, const void*) {}
void board_restore(int16_t) {}
