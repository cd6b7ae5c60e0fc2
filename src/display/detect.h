// Choosing the screen at start-up, and putting the machine's screen back at the exit.
#pragma once
#include <stdint.h>

// 0: nothing usable, run as a converter; 1: the PC-9821 256-colour screen; 2: the board.
// For 1 and 2 the screen is in its graphics state on return.
int16_t display_detect(void);
// Restores what display_mode says was taken over; does nothing for any other value.
void display_restore(void);

// Mode flip-flop 2: into the 640 x 480 256-colour mode, and back to the 16-colour planes.
void enter_256_mode(void);
void leave_256_mode(void);
