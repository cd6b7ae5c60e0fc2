// TEMPORARY until the display lands: no screen is ever taken over.
#include "display/detect.h"

#include "display/display_state.h"
#include "platform/bios.h"

int16_t display_detect(void) {
    (void)machine_detect();
    return 0;
}

void display_restore(void) {}
