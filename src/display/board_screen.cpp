#include "display/board_screen.h"

#include "display/display_state.h"
#include "display/pc9821.h"
#include "platform/board.h"
#include "platform/hardware.h"
#include "shared/program_state.h"

namespace {

enum : int16_t {
    put_native = 1,          // board_put_rect: the board's own pixel format
    board_keep_palette = 1,  // board_restore: the palette the program loaded stays
};

void switch_board_mode(int16_t mode) {
    board_set_mode(mode);
    board_clear();  // the picture after a mode change is undefined
}

// Any part of the last image left uncovered clears all of it.
void clear_board(int16_t width, int16_t height, int16_t ox, int16_t oy) {
    if (width < display.last_width || height < display.last_height)
        board_fill(ox, oy, (int16_t)(ox + display.last_width - 1),
                   (int16_t)(oy + display.last_height - 1), 0);
}

// The palette mode lost the image palette while the board was in its direct mode.
void to_palette_mode(void) {
    switch_board_mode(board_mode_palette);
    board_load_palette();
}

void to_direct_mode(void) { switch_board_mode(board_mode_direct); }

void restore_board(void) {
    board_restore(board_keep_palette);
    mem_write(segment_e000, 0, display.e_plane_save, sizeof display.e_plane_save);
}

}  // namespace

const Screen board_screen = {
    board_load_palette,  // load_palette
    board_output,        // prepare
    clear_board,         // clear
    to_palette_mode,     // to_palette
    to_direct_mode,      // to_true_colour
    board_put_rows_8,    // rows_8
    board_put_rows_16,   // rows_24
    restore_board,       // restore
};

void board_load_palette(void) {
    for (int16_t i = 0; i < 256; ++i) {
        const uint8_t* entry = program.palette[i];  // blue, green, red, 0
        const uint8_t rgb[3] = {entry[2], entry[1], entry[0]};
        board_set_color(rgb, i);
    }
}

void board_put_rows_8(int16_t x, int16_t y, int16_t w, int16_t h, const uint8_t* pixels) {
    board_put_rect(x, y, (int16_t)(x + w - 1), (int16_t)(y + h - 1), put_native, pixels);
}

uint16_t board_pack_565(uint8_t blue, uint8_t green, uint8_t red) {
    // The low bits are dropped, not rounded.
    return (uint16_t)(((red & 0xF8u) << 8) | ((green & 0xFCu) << 3) | (blue >> 3));
}

void board_put_rows_16(int16_t x, int16_t y, int16_t w, int16_t h, const uint8_t* bgr) {
    // The row buffer holds the screen's 640 pixels; the feeds never pass more.
    int16_t shown = w < screen_width ? w : (int16_t)screen_width;
    uint16_t row[screen_width];
    for (int16_t i = 0; i < h; ++i) {
        const uint8_t* in = bgr + (int32_t)i * w * 3;
        for (int16_t j = 0; j < shown; ++j)
            row[j] = board_pack_565(in[3 * j], in[3 * j + 1], in[3 * j + 2]);
        board_put_rect(x, (int16_t)(y + i), (int16_t)(x + shown - 1), (int16_t)(y + i), put_native,
                       row);
    }
}
