// Choosing the screen at start-up, and putting the machine's screen back at the exit.
#pragma once
#include <stdint.h>

// 0: nothing usable, run as a converter; 1: the PC-9821 256-colour screen; 2: the board.
// For 1 and 2 the screen is in its graphics state on return, and in use.
int16_t display_detect(void);
// The screen of that mode in use from now on (any other value: none); display_detect's
// choice, and the tests'.
void display_use(int16_t mode);
// Restores what the screen in use took over; does nothing when none is.
void display_restore(void);
