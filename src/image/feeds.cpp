#include "image/feeds.h"

#include "display/placement.h"
#include "driver/image_pause.h"
#include "image/bmp_output.h"
#include "image/output_name.h"
#include "image/palettes.h"
#include "image/pixel_rows.h"
#include "platform/pictures.h"
#include "shared/program_state.h"
#include "stream/ef_stream.h"

namespace {

struct Image {
    Stream* stream;
    const PixelFormat& format;
    int16_t width, height, div, mul;
};

// A display row: the palette indices of the widest 4-bit row, or a screen's width of blue,
// green, red triples, whichever is more.
enum : uint16_t {
    shown_row_max = max_pixels_4 > 3 * screen_width ? max_pixels_4 : 3 * screen_width,
};

bool stretched(const Image& image) { return image.div != image.mul; }
bool shown_as_colours(const Image& image) { return image.format.shown_bits == 24; }

void save_image(const Image& image) {
    save_bmp(image.stream, image.format, image.width, image.height, image.div, image.mul);
}

// Palettes 1 and on, each under its own name, from the image's pixels at pixels; then the
// first read back, as the image shows it, and the stream behind the image again.
void save_other_palettes(const Image& image, int32_t pixels) {
    int32_t behind = ef_tell(image.stream);
    for (int32_t k = 1; k <= output_names.more_palettes; ++k) {
        read_palette_number(image.stream, image.format, k);
        output_palette_name(k);
        ef_seek(image.stream, pixels, 0);
        save_image(image);
    }
    read_palette_number(image.stream, image.format, 0);
    output_palette_name(0);
    ef_seek(image.stream, behind, 0);
}

// The image, and where the machine asks for them, the table's other palettes.
void write_bmp(const Image& image) {
    bool every = image.format.palette_entries > 0 && picture_every_palette();
    output_names.more_palettes = every ? palettes_held(image.stream, image.format) - 1 : 0;
    int32_t pixels = ef_tell(image.stream);
    save_image(image);
    if (output_names.more_palettes > 0) save_other_palettes(image, pixels);
}

int16_t shown_height(const Image& image) {
    // Multiplied in 32 bits before the division, which truncates: 101 lines with mul 1 and div 2
    // give 50.
    return (int16_t)((int32_t)image.height * image.mul / image.div);
}

// Colour rows go to the screen's 640 columns: a wider row is cut to them before display.
int16_t shown_width(const Image& image) {
    bool cut = shown_as_colours(image) && image.width > screen_width;
    return cut ? (int16_t)screen_width : image.width;
}

void show_line(const Image& image, int16_t line, int16_t lines, const uint8_t* row) {
    if (shown_as_colours(image)) {
        show_rows_24c(0, line, shown_width(image), 1, row, lines);
        return;
    }
    // Palette rows are placed centred here, a part above or left of the screen included.
    int16_t x = (int16_t)(screen_centre_x - image.width / 2);
    int16_t top = (int16_t)(screen_centre_y - image.height / 2);
    show_rows_8(x, (int16_t)(top + line), image.width, 1, row);
}

void show_lines(const Image& image, int32_t start) {
    uint8_t in[max_row_bytes_in];  // a whole input row, the part beyond the screen included
    uint8_t shown[shown_row_max];
    bool in_place = image.format.tim_bits == image.format.shown_bits;
    uint8_t* read_into = in_place ? shown : in;
    int16_t lines = shown_height(image);
    uint16_t row_bytes = tim_row_bytes(image.format, image.width);
    uint16_t shown_bytes = (uint16_t)((int32_t)shown_width(image) * image.format.shown_bits / 8);
    for (int16_t r = 0; r < lines; ++r) {
        if (stretched(image)) {
            int32_t source_row = (int32_t)r * image.div / image.mul;
            ef_seek_sum(image.stream, start, source_row * row_bytes);
        }
        read_row(image.stream, read_into, row_bytes);
        convert_row(image.format.shown_row, read_into, shown, shown_bytes);
        show_line(image, r, lines, shown);
    }
}

void feed(const Image& image) {
    if (program.convert_only == 1) {
        write_bmp(image);
        image_pause();
        return;
    }
    clear_previous(image.width, shown_height(image));
    prepare_screen(1);
    int32_t start = ef_tell(image.stream);
    show_lines(image, start);
    if (image_pause() != 1) return;
    // The save reads the image afresh from the stream, so it is what a conversion writes.
    ef_seek(image.stream, start, 0);
    write_bmp(image);
    look_for_esc();
}

}  // namespace

void show_tim(Stream* stream, const PixelFormat& format, int16_t width, int16_t height, int16_t div,
              int16_t mul) {
    feed({stream, format, width, height, div, mul});
}
