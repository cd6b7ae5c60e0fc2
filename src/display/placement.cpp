#include "display/placement.h"

#include <string.h>

#include "display/board_backend.h"
#include "display/display_state.h"
#include "display/dither.h"
#include "display/pc9821.h"
#include "display/vram.h"
#include "display/vram_palette.h"
#include "platform/board.h"

namespace {

enum : int16_t { shows_pc9821 = 1, shows_board = 2, depth_palette = 8, depth_true_colour = 24 };

// Where show_rows_24c puts the top-left corner of an image: centred, never above or left
// of the screen.
int16_t centred(int16_t centre, int16_t size) {
    int16_t offset = (int16_t)(centre - size / 2);
    return offset < 0 ? (int16_t)0 : offset;
}

void switch_board_mode(int16_t mode) {
    board_set_mode(mode);
    board_clear();  // the picture after a mode change is undefined
}

void clear_board(int16_t width, int16_t height, int16_t ox, int16_t oy) {
    if (width < display.last_width || height < display.last_height)
        board_fill(ox, oy, (int16_t)(ox + display.last_width - 1),
                   (int16_t)(oy + display.last_height - 1), 0);
}

// Partial: when the new image is at least as wide, only the bands above and below it.
void clear_pc9821(int16_t width, int16_t height, int16_t ox, int16_t oy) {
    if (width < display.last_width) {
        fill_rect(ox, oy, display.last_width, display.last_height, 0);
    } else if (height < display.last_height) {
        int16_t t = (int16_t)((display.last_height - height + 1) / 2);
        fill_rect(ox, oy, display.last_width, t, 0);
        fill_rect(ox, (int16_t)(centre_y + height / 2), display.last_width, t, 0);
    }
}

}  // namespace

void load_palette(void) {
    if (display.display_mode == shows_pc9821) load_palette_ports();
    else if (display.display_mode == shows_board) board_load_palette();
}

void prepare_screen(int16_t on) {
    if (display.display_mode == shows_board) board_output(on);
}

void clear_previous(int16_t width, int16_t height) {
    if (display.display_mode != 0) {
        int16_t ox = centred(centre_x, display.last_width);
        int16_t oy = centred(centre_y, display.last_height);
        if (display.display_mode == shows_board) clear_board(width, height, ox, oy);
        else clear_pc9821(width, height, ox, oy);
    }
    display.last_width = width;
    display.last_height = height;
    dither_begin_image();
}

void show_rows_8(int16_t x, int16_t y, int16_t width, int16_t count, const uint8_t* rows) {
    if (display.palette_depth == depth_true_colour) {
        display.palette_depth = depth_palette;
        if (display.display_mode == shows_board) {
            switch_board_mode(board_mode_palette);
            load_palette();
        }
    }
    if (display.display_mode == shows_pc9821) vram_put_rows(x, y, width, count, rows);
    else if (display.display_mode == shows_board) board_put_rows_8(x, y, width, count, rows);
}

void show_rows_24c(int16_t x, int16_t y, int16_t width, int16_t count, const uint8_t* rows,
                   int16_t height) {
    if (display.palette_depth == depth_palette) {
        display.palette_depth = depth_true_colour;
        if (display.display_mode == shows_pc9821) load_cube_palette();
        else if (display.display_mode == shows_board) switch_board_mode(board_mode_direct);
    }
    int16_t left = (int16_t)(x + centred(centre_x, width));
    int16_t top = (int16_t)(y + centred(centre_y, height));
    if (display.display_mode == shows_pc9821) dither_rows(left, top, width, count, rows);
    else if (display.display_mode == shows_board) board_put_rows_16(left, top, width, count, rows);
}

void fill_rect(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t value) {
    if (display.display_mode != shows_pc9821) return;
    // Wider than the screen is cut to 640 columns, as much as it can show.
    uint8_t row[screen_columns];
    int16_t length = width < screen_columns ? width : (int16_t)screen_columns;
    if (length > 0) memset(row, value, (size_t)length);
    for (int16_t j = 0; j < height; ++j) vram_put_rows(x, (int16_t)(y + j), length, 1, row);
}
