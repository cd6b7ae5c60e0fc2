#include "image/feeds.h"

#include "display/placement.h"
#include "driver/image_pause.h"
#include "image/bmp_output.h"
#include "image/pixel_rows.h"
#include "shared/program_state.h"
#include "stream/ef_stream.h"

namespace {

struct Image {
    Stream* stream;
    const PixelFormat& format;
    int16_t width, height, div, mul;
};

bool stretched(const Image& image) { return image.div != image.mul; }

int16_t write_bmp(const Image& image) {
    return save_bmp(image.stream, image.format, image.width, image.height, image.div, image.mul);
}

int16_t shown_height(const Image& image) {
    return (int16_t)((int32_t)image.height * image.mul / image.div);
}

void show_direct_lines(const Image& image, int32_t start) {
    uint8_t in[max_row_bytes_in];  // a whole input row, the part beyond the screen included
    // The screen shows 640 columns: a wider row is cut to them before display.
    uint8_t bgr[3 * screen_width];
    int16_t shown_width = image.width < screen_width ? image.width : (int16_t)screen_width;
    int16_t lines = shown_height(image);
    uint16_t row_bytes = tim_row_bytes(image.format, image.width);
    for (int16_t r = 0; r < lines; ++r) {
        if (stretched(image)) {
            int32_t source_row = (int32_t)r * image.div / image.mul;
            ef_seek_sum(image.stream, start, source_row * row_bytes);
        }
        read_row(image.stream, in, row_bytes);
        bgr_row_from_15(in, bgr, shown_width);
        show_rows_24c(0, r, shown_width, 1, bgr, lines);
    }
}

void show_indexed_lines(const Image& image) {
    // A whole row of the largest image in either format: 4-bit rows are the widest in pixels.
    uint8_t in[max_row_bytes_in];
    uint8_t indices[max_pixels_4];
    int16_t x = (int16_t)(screen_centre_x - image.width / 2);
    int16_t top = (int16_t)(screen_centre_y - image.height / 2);
    uint16_t row_bytes = tim_row_bytes(image.format, image.width);
    for (int16_t line = 0; line < image.height; ++line) {
        if (image.format.shown_row == ShownRow::as_read) {
            read_row(image.stream, indices, row_bytes);
        } else {
            read_row(image.stream, in, row_bytes);
            indices_from_nibbles(in, indices, image.width);
        }
        show_rows_8(x, (int16_t)(top + line), image.width, 1, indices);
    }
}

void feed(const Image& image) {
    if (program.convert_only == 1) {
        write_bmp(image);
        return;
    }
    clear_previous(image.width, shown_height(image));
    prepare_screen(1);
    int32_t start = ef_tell(image.stream);
    if (image.format.shown_row == ShownRow::bgr_from_15)
        show_direct_lines(image, start);
    else
        show_indexed_lines(image);

    if (image_pause() != 1) return;
    // The save reads the image afresh from the stream, so it is what a conversion writes.
    ef_seek(image.stream, start, 0);
    program.wait_key = 0;
    write_bmp(image);
    program.wait_key = 1;
}

}  // namespace

void show_tim(Stream* stream, const PixelFormat& format, int16_t width, int16_t height, int16_t div,
              int16_t mul) {
    feed({stream, format, width, height, div, mul});
}

void show_tim_15(Stream* stream, int16_t width, int16_t height) {
    show_tim(stream, format_15bit, width, height, 1, 1);
}

void show_tim_15_stretched(Stream* stream, int16_t width, int16_t height, int16_t div,
                           int16_t mul) {
    show_tim(stream, format_15bit, width, height, div, mul);
}

void show_tim_8(Stream* stream, int16_t width, int16_t height) {
    show_tim(stream, format_8bit, width, height, 1, 1);
}

void show_tim_4(Stream* stream, int16_t width, int16_t height) {
    show_tim(stream, format_4bit, width, height, 1, 1);
}
