#include "display/placement.h"

#include "display/display_state.h"
#include "display/dither.h"
#include "shared/program_state.h"

namespace {

// Where show_rows_24c puts the top-left corner of an image: centred, never above or left
// of the screen.
int16_t centred(int16_t centre, int16_t size) {
    int16_t offset = (int16_t)(centre - size / 2);
    return offset < 0 ? (int16_t)0 : offset;
}

}  // namespace

void load_palette(void) { display.screen->load_palette(); }

void prepare_screen(int16_t on) { display.screen->prepare(on); }

void clear_previous(int16_t width, int16_t height) {
    int16_t ox = centred(screen_centre_x, display.last_width);
    int16_t oy = centred(screen_centre_y, display.last_height);
    display.screen->clear(width, height, ox, oy);
    display.last_width = width;
    display.last_height = height;
    dither_begin_image();
}

void show_rows_8(int16_t x, int16_t y, int16_t width, int16_t count, const uint8_t* rows) {
    if (program.palette_depth == depth_true_colour) {
        program.palette_depth = depth_palette;
        display.screen->to_palette();
    }
    display.screen->rows_8(x, y, width, count, rows);
}

void show_rows_24c(int16_t x, int16_t y, int16_t width, int16_t count, const uint8_t* rows,
                   int16_t height) {
    if (program.palette_depth == depth_palette) {
        program.palette_depth = depth_true_colour;
        display.screen->to_true_colour();
    }
    int16_t left = (int16_t)(x + centred(screen_centre_x, width));
    int16_t top = (int16_t)(y + centred(screen_centre_y, height));
    display.screen->rows_24(left, top, width, count, rows);
}
