#include "display/placement.h"

#include <string.h>

#include "display/board_screen.h"
#include "display/display_state.h"
#include "display/dither.h"
#include "display/pc9821.h"
#include "platform/board.h"
#include "shared/program_state.h"

namespace {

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
        int16_t band = (int16_t)((display.last_height - height + 1) / 2);
        fill_rect(ox, oy, display.last_width, band, 0);
        fill_rect(ox, (int16_t)(screen_centre_y + height / 2), display.last_width, band, 0);
    }
}

}  // namespace

void load_palette(void) {
    if (program.display_mode == display_pc9821)
        load_palette_ports();
    else if (program.display_mode == display_board)
        board_load_palette();
}

void prepare_screen(int16_t on) {
    if (program.display_mode == display_board) board_output(on);
}

void clear_previous(int16_t width, int16_t height) {
    if (program.display_mode != display_none) {
        int16_t ox = centred(screen_centre_x, display.last_width);
        int16_t oy = centred(screen_centre_y, display.last_height);
        if (program.display_mode == display_board)
            clear_board(width, height, ox, oy);
        else
            clear_pc9821(width, height, ox, oy);
    }
    display.last_width = width;
    display.last_height = height;
    dither_begin_image();
}

void show_rows_8(int16_t x, int16_t y, int16_t width, int16_t count, const uint8_t* rows) {
    if (program.palette_depth == depth_true_colour) {
        program.palette_depth = depth_palette;
        if (program.display_mode == display_board) {
            switch_board_mode(board_mode_palette);
            load_palette();
        }
    }
    if (program.display_mode == display_pc9821)
        vram_put_rows(x, y, width, count, rows);
    else if (program.display_mode == display_board)
        board_put_rows_8(x, y, width, count, rows);
}

void show_rows_24c(int16_t x, int16_t y, int16_t width, int16_t count, const uint8_t* rows,
                   int16_t height) {
    if (program.palette_depth == depth_palette) {
        program.palette_depth = depth_true_colour;
        if (program.display_mode == display_pc9821)
            load_cube_palette();
        else if (program.display_mode == display_board)
            switch_board_mode(board_mode_direct);
    }
    int16_t left = (int16_t)(x + centred(screen_centre_x, width));
    int16_t top = (int16_t)(y + centred(screen_centre_y, height));
    if (program.display_mode == display_pc9821)
        dither_rows(left, top, width, count, rows);
    else if (program.display_mode == display_board)
        board_put_rows_16(left, top, width, count, rows);
}

void fill_rect(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t value) {
    if (program.display_mode != display_pc9821) return;
    // Wider than the screen is cut to its 640 columns, as much as it can show.
    uint8_t row[screen_width];
    int16_t length = width < screen_width ? width : (int16_t)screen_width;
    if (length > 0) memset(row, value, (size_t)length);
    for (int16_t j = 0; j < height; ++j) vram_put_rows(x, (int16_t)(y + j), length, 1, row);
}
