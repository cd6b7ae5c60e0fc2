// BMP layout (little-endian; w width, h height, both in pixels, rows stored bottom-up):
//    0  "BM"                 22  u32 h                  38  u32 x resolution, 0
//    2  u32 file size        26  u16 planes, 1          42  u32 y resolution, 0
//    6  u16, u16 reserved    28  u16 bits per pixel     46  u32 colours used, 0
//   10  u32 pixel offset     30  u32 compression, 0     50  u32 important colours, 0
//   14  u32 info size, 40    34  u32 image size         54  colour table (16 or 256 x 4)
//   18  u32 w
// Rows are padded with zero bytes to a multiple of 4 bytes.
// The writers never hold a whole image: they seek the input to each source row to produce
// the bottom-up order, and make each row in place in the output stream's buffer, in pieces
// of columns where less room is left than the row needs.
#include "image/bmp_output.h"

#include <string.h>

#include "image/output_name.h"
#include "image/pixel_rows.h"
#include "platform/files.h"
#include "shared/bytes.h"
#include "shared/exit.h"
#include "shared/messages.h"
#include "shared/program_state.h"
#include "stream/ef_stream.h"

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

// The output file named in out_path could not be made or written.
[[noreturn]] void fail_on_output(const char* message, const char* problem, const char* note = "") {
    ErrorLine line;
    add_output_path(line);
    line.add(": ").add(problem).add(note).send();
    abort_with(message, status_failed);
}

[[noreturn]] void fail_writing(void) { fail_on_output(msg_cannot_write, "cannot write"); }

// The output file, created with mode "wb"; when it cannot be created the run ends.
Stream* create_or_abort(const char* path) {
    Stream* output = ef_open(path, "wb");
    if (!output) fail_on_output(msg_cannot_create, "cannot create", program.out_dir_note);
    return output;
}

// As the standard write; fewer items written than asked end the run.
void write_or_abort(const void* data, uint16_t item_size, uint16_t count, Stream* output) {
    if (count > 0 && stream_write(data, item_size, count, output) < count) fail_writing();
}

// The 54-byte header and, for the formats with a palette, the colour table from it.
void write_bmp_header(Stream* output, const PixelFormat& format, int16_t width, int16_t height) {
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

// count bytes of whole pixels of a BMP row at out, made from the input read on from where it
// stands. Rows that take as many bytes in the file as in the BMP are read in place.
void make_pixels(Stream* input, const PixelFormat& format, uint8_t* out, uint16_t count) {
    if (format.tim_bits == format.bmp_bits) {
        read_row(input, out, count);
        convert_row(format.bmp_row, out, out, count);
        return;
    }
    uint8_t in[max_row_bytes_in];  // the input of a whole row of the widest image
    // The smallest piece of whole pixels, in the BMP and in the file.
    uint16_t unit = (uint16_t)((format.bmp_bits + 7) / 8);
    uint16_t unit_in = (uint16_t)(unit * format.tim_bits / format.bmp_bits);
    for (uint16_t done = 0; count - done >= unit;) {
        uint16_t units = (uint16_t)((count - done) / unit);
        if (units > sizeof in / unit_in) units = (uint16_t)(sizeof in / unit_in);
        read_row(input, in, (uint16_t)(units * unit_in));
        convert_row(format.bmp_row, in, out + done, (uint16_t)(units * unit));
        done = (uint16_t)(done + units * unit);
    }
}

// The BMP rows of an image in file order, bottom row first, made into whatever room the
// output stream lends: a row that does not fit is made in pieces of whole pixels and goes
// on in the next room. The whole rows of a room are made from the last in file order to the
// first, so that their source rows are read upwards, in the order the input's bytes lie.
// Where the held archive lends the whole image, rows are converted from it in place, with no
// seek or read per row.
class RowMaker {
public:
    RowMaker(Stream* input, int32_t start, const uint8_t* image, const PixelFormat& format,
             int16_t width, int16_t div, int16_t mul, int32_t rows)
        : input_(input),
          image_(image),
          format_(format),
          // The smallest piece of whole pixels: a byte, or the three bytes of a 24-bit pixel.
          unit_((uint16_t)((format.bmp_bits + 7) / 8)),
          in_bytes_(tim_row_bytes(format, width)),
          pixel_bytes_(bmp_row_bytes(format, width)),
          stride_((uint16_t)(pixel_bytes_ + bmp_row_padding(format, width))),
          div_(div),
          mul_(mul),
          start_(start),
          // Rows of no bytes (an image 0 pixels wide) are all made at once.
          row_(stride_ > 0 ? rows - 1 : -1) {}

    bool done() const { return row_ < 0; }
    uint16_t unit() const { return unit_; }

    // Makes what fits of the rows still due at room: the bytes made. A row begun in the room
    // before is finished first, and one that does not fit is begun behind the whole rows.
    uint16_t fill(uint8_t* room, uint16_t size) {
        uint16_t made = made_ > 0 ? piece_into(room, size) : 0;
        if (made_ > 0) return made;
        int32_t whole = (size - made) / stride_;
        if (whole > row_ + 1) whole = row_ + 1;
        for (int32_t j = whole - 1; j >= 0; --j)
            part_into(row_ - j, 0, room + made + (uint16_t)j * stride_, stride_);
        made = (uint16_t)(made + (uint16_t)whole * stride_);
        row_ -= whole;
        if (row_ >= 0 && made < size)
            made = (uint16_t)(made + piece_into(room + made, (uint16_t)(size - made)));
        return made;
    }

private:
    // What fits in size bytes at at of the row made in pieces.
    uint16_t piece_into(uint8_t* at, uint16_t size) {
        uint16_t made = part_into(row_, made_, at, size);
        made_ = (uint16_t)(made_ + made);
        if (made_ == stride_) {
            made_ = 0;
            --row_;
        }
        return made;
    }

    // The bytes of the row from from on, as many as fit in size bytes at at: whole pixels,
    // then the zero padding behind the last one.
    uint16_t part_into(int32_t row, uint16_t from, uint8_t* at, uint16_t size) {
        uint16_t piece = from < pixel_bytes_ ? (uint16_t)(pixel_bytes_ - from) : 0;
        uint16_t whole = (uint16_t)(size / unit_ * unit_);
        if (piece > whole) piece = whole;
        if (piece > 0 && image_) {
            uint32_t in_from = (uint32_t)from * format_.tim_bits / format_.bmp_bits;
            convert_row(format_.bmp_row, image_ + source_row(row) * in_bytes_ + in_from, at, piece);
        } else if (piece > 0) {
            if (from == 0) ef_seek_sum(input_, start_, source_row(row) * in_bytes_);
            make_pixels(input_, format_, at, piece);
        }
        if (from + piece < pixel_bytes_) return piece;
        uint16_t padding = (uint16_t)(stride_ - from - piece);
        if (padding > size - piece) padding = (uint16_t)(size - piece);
        memset(at + piece, 0, padding);
        return (uint16_t)(piece + padding);
    }

    // Output row r shows source row r * div / mul.
    int32_t source_row(int32_t row) const { return row * div_ / mul_; }

    Stream* input_;
    const uint8_t* image_;  // the held image in place, or null
    const PixelFormat& format_;
    uint16_t unit_, in_bytes_, pixel_bytes_, stride_;
    int16_t div_, mul_;
    int32_t start_;      // the first pixel of the top source row
    int32_t row_;        // the output row being made
    uint16_t made_ = 0;  // its bytes made so far
};

}  // namespace

void save_bmp(Stream* input, const PixelFormat& format, int16_t width, int16_t height, int16_t div,
              int16_t mul) {
    int32_t out_height = (int32_t)height * mul / div;
    claim_output_name();
    Stream* output = create_or_abort(program.out_path);
    write_bmp_header(output, format, width, (int16_t)out_height);
    int32_t start = ef_tell(input);
    int32_t image_bytes = (int32_t)tim_row_bytes(format, width) * height;
    RowMaker rows(input, start, ef_lend(input, image_bytes), format, width, div, mul, out_height);
    while (!rows.done()) {
        uint16_t size = 0;
        uint8_t* room = stream_room(output, rows.unit(), &size);
        if (!room) fail_writing();
        uint16_t made = rows.fill(room, size);
        if (stream_commit(output, made) < made) fail_writing();
    }
    // Buffered bytes reach the disk at the close: a failure there is a failed write too.
    if (ef_close(output) != 0) fail_writing();
    ef_seek_sum(input, start, image_bytes);
}
