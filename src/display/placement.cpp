// TEMPORARY until the display lands.
#include "display/placement.h"

void load_palette(void) {}
void prepare_screen(int16_t) {}
void clear_previous(int16_t, int16_t) {}
void show_rows_8(int16_t, int16_t, int16_t, int16_t, const uint8_t*) {}
void show_rows_24c(int16_t, int16_t, int16_t, int16_t, const uint8_t*, int16_t) {}
void fill_rect(int16_t, int16_t, int16_t, int16_t, uint8_t) {}
