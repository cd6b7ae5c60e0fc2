#include "display/screen.h"

namespace {

void nothing(void) {}
void no_output(int16_t) {}
void nothing_to_clear(int16_t, int16_t, int16_t, int16_t) {}
void no_rows(int16_t, int16_t, int16_t, int16_t, const uint8_t*) {}

}  // namespace

const Screen no_screen = {
    nothing,           // load_palette
    no_output,         // prepare
    nothing_to_clear,  // clear
    nothing,           // to_palette
    nothing,           // to_true_colour
    no_rows,           // rows_8
    no_rows,           // rows_24
    nothing,           // restore
};
