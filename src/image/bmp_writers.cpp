// The writers never hold a whole image: they seek the input to each source row, from the
// last to the first, to produce the BMP's bottom-up order one row at a time.
#include "image/bmp_writers.h"

#include "archive/ef_stream.h"
#include "driver/abort_with.h"
#include "driver/driver_state.h"
#include "driver/messages.h"
#include "driver/image_pause.h"
#include "image/bgr.h"
#include "image/limits.h"
#include "image/read_row.h"

namespace {

enum class RowKind { nibbles_swapped, indices, bgr_from_15 };

struct Layout {
    RowKind kind;
    int16_t colours;
    uint16_t in_bytes;   // R: input bytes per row
    uint16_t out_bytes;  // L: output bytes per row, before padding
};

Layout layout_of(RowKind kind, int16_t width) {
    uint16_t w = (uint16_t)width;
    switch (kind) {
    case RowKind::nibbles_swapped:
        return {kind, colours_16, (uint16_t)((w + 1) / 2), (uint16_t)((w + 1) / 2)};
    case RowKind::indices:
        return {kind, colours_256, w, w};
    default:
        return {kind, colours_24bit, (uint16_t)(2 * w), (uint16_t)(3 * w)};
    }
}

// Reads source row s and writes it as one BMP row with its padding.
void copy_row(Stream* input, Stream* output, const Layout& layout, int32_t start, int32_t s,
              int16_t width) {
    static const uint8_t zeros[3] = {0, 0, 0};
    uint8_t in[max_row_bytes_in];
    uint8_t out[max_row_bytes_bgr];
    ef_seek(input, start + s * layout.in_bytes, 0);
    read_row(input, in, layout.in_bytes);
    const uint8_t* row = in;
    if (layout.kind == RowKind::nibbles_swapped) nibbles_swapped(in, layout.in_bytes);
    if (layout.kind == RowKind::bgr_from_15) {
        bgr_row_from_15(in, out, width);
        row = out;
    }
    write_or_abort(row, 1, layout.out_bytes, output);
    write_or_abort(zeros, 1, (uint16_t)((4 - layout.out_bytes % 4) % 4), output);
}

// Writes out_height rows; output row r shows source row r * div / mul.
int16_t save(Stream* input, RowKind kind, int16_t width, int16_t height, int16_t div,
             int16_t mul) {
    Layout layout = layout_of(kind, width);
    int32_t out_height = (int32_t)height * mul / div;
    Stream* output = create_or_abort(driver.out_path);
    write_bmp_header(output, width, (int16_t)out_height, layout.colours);
    int32_t start = ef_tell(input);
    for (int32_t r = out_height - 1; r >= 0; --r)
        copy_row(input, output, layout, start, r * div / mul, width);
    // Buffered bytes reach the disk at the close: a failure there is a failed write too.
    if (ef_close(output) != 0) abort_with(msg_cannot_write);
    ef_seek(input, start + (int32_t)layout.in_bytes * height, 0);
    return image_pause();
}

}  // namespace

int16_t save_bmp_4(Stream* input, int16_t width, int16_t height) {
    return save(input, RowKind::nibbles_swapped, width, height, 1, 1);
}

int16_t save_bmp_8(Stream* input, int16_t width, int16_t height) {
    return save(input, RowKind::indices, width, height, 1, 1);
}

int16_t save_bmp_15(Stream* input, int16_t width, int16_t height) {
    return save(input, RowKind::bgr_from_15, width, height, 1, 1);
}

int16_t save_bmp_15_stretched(Stream* input, int16_t width, int16_t height, int16_t div,
                              int16_t mul) {
    return save(input, RowKind::bgr_from_15, width, height, div, mul);
}
