// BMP layout (little-endian; w width, h height, both in pixels, rows stored bottom-up):
//    0  "BM"                 22  u32 h                  38  u32 x resolution, 0
//    2  u32 file size        26  u16 planes, 1          42  u32 y resolution, 0
//    6  u16, u16 reserved    28  u16 bits per pixel     46  u32 colours used, 0
//   10  u32 pixel offset     30  u32 compression, 0     50  u32 important colours, 0
//   14  u32 info size, 40    34  u32 image size         54  colour table (16 or 256 x 4)
//   18  u32 w
// Rows are padded with zero bytes to a multiple of 4 bytes.
// The writers never hold a whole image: they seek the input to each source row, from the
// last to the first, to produce the bottom-up order. Where the output stream lends its
// buffer, a run of rows is made there in place, its source rows read top-down.
#include "image/bmp_output.h"

#include <string.h>

#include "archive/ef_stream.h"
#include "driver/abort_with.h"
#include "driver/image_pause.h"
#include "driver/messages.h"
#include "image/pixel_rows.h"
#include "platform/files.h"
#include "shared/bytes.h"
#include "shared/program_state.h"

namespace {

// Little-endian fields, each written behind the one before.
class Fields {
public:
    explicit Fields(uint8_t* at) : at_(at) {}
    void u16(uint16_t value) {
        put_u16(at_, value);
        at_ += 2;
    }
    void u32(uint32_t value) {
        put_u32(at_, value);
        at_ += 4;
    }

private:
    uint8_t* at_;
};

}  // namespace

void write_bmp_header(Stream* output, int16_t width, int16_t height, int16_t colours) {
    const PixelFormat& format = pixel_format_of_colours(colours);
    uint16_t stride = (uint16_t)(bmp_row_bytes(format, width) + bmp_row_padding(format, width));
    int32_t image_size = (int32_t)stride * height;

    uint8_t header[bmp_headers_bytes];
    Fields field(header);
    field.u16(0x4D42);                                            // signature "BM"
    field.u32((uint32_t)(format.bmp_pixel_offset + image_size));  // file size
    field.u16(0);                                                 // reserved
    field.u16(0);                                                 // reserved
    field.u32(format.bmp_pixel_offset);                           // pixel data offset
    field.u32(bmp_info_header_bytes);                             // info header size
    field.u32((uint32_t)(int32_t)width);                          // width
    field.u32((uint32_t)(int32_t)height);                         // height: rows bottom-up
    field.u16(1);                                                 // planes
    field.u16(format.bmp_bits);                                   // bits per pixel
    field.u32(0);                                                 // compression: none
    field.u32((uint32_t)image_size);                              // image size
    field.u32(0);                                                 // horizontal resolution
    field.u32(0);                                                 // vertical resolution
    field.u32(0);                                                 // colours used
    field.u32(0);                                                 // important colours
    write_or_abort(header, 1, sizeof header, output);
    if (format.palette_entries > 0)
        write_or_abort(program.palette, 4, (uint16_t)format.palette_entries, output);
}

Stream* create_or_abort(const char* path) {
    Stream* output = ef_open(path, "wb");
    if (!output) abort_with(msg_cannot_create);
    return output;
}

uint16_t write_or_abort(const void* data, uint16_t item_size, uint16_t count, Stream* output) {
    if (count == 0) return 0;
    uint16_t written = stream_write(data, item_size, count, output);
    if (written < count) abort_with(msg_cannot_write);
    return written;
}

namespace {

// One BMP row: the bytes read for it and the bytes written, padding included.
struct Layout {
    const PixelFormat& format;
    uint16_t in_bytes;   // input bytes per row
    uint16_t out_bytes;  // output bytes per row, before padding
};

Layout layout_of(const PixelFormat& format, int16_t width) {
    return {format, tim_row_bytes(format, width), bmp_row_bytes(format, width)};
}

uint16_t padding_of(const Layout& layout) { return (uint16_t)((4 - layout.out_bytes % 4) % 4); }

// The source row as one BMP row with its padding at out; in holds the input row where it
// differs from the output row.
void make_row(Stream* input, const Layout& layout, int32_t start, int32_t source_row, int16_t width,
              uint8_t* in, uint8_t* out) {
    ef_seek(input, start + source_row * layout.in_bytes, 0);
    if (layout.format.bmp_row == BmpRow::bgr_from_15) {
        read_row(input, in, layout.in_bytes);
        bgr_row_from_15(in, out, width);
    } else {
        read_row(input, out, layout.in_bytes);
        if (layout.format.bmp_row == BmpRow::nibbles_swapped) nibbles_swapped(out, layout.in_bytes);
    }
    memset(out + layout.out_bytes, 0, padding_of(layout));
}

// Output rows r down to r - count + 1 into the stream's own buffer, read in ascending order
// of their source rows: the lowest row goes last in the buffer.
void make_rows_in_place(Stream* input, Stream* output, const Layout& layout, int32_t start,
                        int32_t r, int32_t count, int16_t div, int16_t mul, int16_t width,
                        uint8_t* room) {
    // One row of the largest image the TIM reader hands on, as read.
    uint8_t in[max_row_bytes_in];
    uint16_t stride = (uint16_t)(layout.out_bytes + padding_of(layout));
    for (int32_t k = count - 1; k >= 0; --k)
        make_row(input, layout, start, (r - k) * div / mul, width, in, room + k * stride);
    uint16_t length = (uint16_t)(count * stride);
    if (stream_commit(output, length) < length) abort_with(msg_cannot_write);
}

// Output row r through the stream library's own copy.
void copy_row(Stream* input, Stream* output, const Layout& layout, int32_t start, int32_t r,
              int16_t div, int16_t mul, int16_t width) {
    // One row of the largest image, as read and as converted with its padding (3 at most).
    uint8_t in[max_row_bytes_in];
    uint8_t out[max_row_bytes_bgr + 3];
    make_row(input, layout, start, r * div / mul, width, in, out);
    write_or_abort(out, 1, (uint16_t)(layout.out_bytes + padding_of(layout)), output);
}

}  // namespace

int16_t save_bmp(Stream* input, const PixelFormat& format, int16_t width, int16_t height,
                 int16_t div, int16_t mul) {
    Layout layout = layout_of(format, width);
    int32_t out_height = (int32_t)height * mul / div;
    Stream* output = create_or_abort(program.out_path);
    write_bmp_header(output, width, (int16_t)out_height, format.bmp_colours);
    int32_t start = ef_tell(input);
    uint16_t stride = (uint16_t)(layout.out_bytes + padding_of(layout));
    for (int32_t r = out_height - 1; r >= 0;) {
        uint16_t room = 0;
        uint8_t* at = stride > 0 ? stream_room(output, stride, &room) : nullptr;
        int32_t count = at ? room / stride : 1;
        if (count > r + 1) count = r + 1;
        if (at)
            make_rows_in_place(input, output, layout, start, r, count, div, mul, width, at);
        else
            copy_row(input, output, layout, start, r, div, mul, width);
        r -= count;
    }
    // Buffered bytes reach the disk at the close: a failure there is a failed write too.
    if (ef_close(output) != 0) abort_with(msg_cannot_write);
    ef_seek(input, start + (int32_t)layout.in_bytes * height, 0);
    return image_pause();
}

int16_t save_bmp_4(Stream* input, int16_t width, int16_t height) {
    return save_bmp(input, format_4bit, width, height, 1, 1);
}

int16_t save_bmp_8(Stream* input, int16_t width, int16_t height) {
    return save_bmp(input, format_8bit, width, height, 1, 1);
}

int16_t save_bmp_15(Stream* input, int16_t width, int16_t height) {
    return save_bmp(input, format_15bit, width, height, 1, 1);
}

int16_t save_bmp_15_stretched(Stream* input, int16_t width, int16_t height, int16_t div,
                              int16_t mul) {
    return save_bmp(input, format_15bit, width, height, div, mul);
}
