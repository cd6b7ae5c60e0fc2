// The pause after every image: ESC ends the run, S asks for a save, any key goes on.
#pragma once
#include <stdint.h>

// 1 for S or s; 0 when it did not wait; otherwise the code of the key that ended the wait.
int16_t image_pause(void);

// One pending key is read; ESC ends the run. What the pause does first, and all it does
// after a file written on request, so that ESC stops a run between any two files.
void look_for_esc(void);
