// BMP layout (little-endian; w width, h height, both in pixels, rows stored bottom-up):
//    0  "BM"                 22  u32 h                  38  u32 x resolution, 0
//    2  u32 file size        26  u16 planes, 1          42  u32 y resolution, 0
//    6  u16, u16 reserved    28  u16 bits per pixel     46  u32 colours used, 0
//   10  u32 pixel offset     30  u32 compression, 0     50  u32 important colours, 0
//   14  u32 info size, 40    34  u32 image size         54  colour table (16 or 256 x 4)
//   18  u32 w
// Rows are padded with zero bytes to a multiple of 4 bytes.
#include <string.h>

#include "driver/abort_with.h"
#include "driver/messages.h"
#include "archive/ef_stream.h"
#include "image/bmp_writers.h"
#include "image/palette.h"
#include "shared/bytes.h"

namespace {

// The 8-bit header: both size fields at 1078, width, height and image size 0.
const uint8_t bmp_header_template[54] = {
    'B', 'M', 0x36, 0x04, 0, 0,   // signature, file size 1078
    0, 0, 0, 0,                   // reserved
    0x36, 0x04, 0, 0,             // pixel data offset 1078
    40, 0, 0, 0,                  // info header size
    0, 0, 0, 0,                   // width
    0, 0, 0, 0,                   // height
    1, 0,                         // planes
    8, 0,                         // bits per pixel
    0, 0, 0, 0,                   // compression: none
    0, 0, 0, 0,                   // image size
    0, 0, 0, 0, 0, 0, 0, 0,       // resolution
    0, 0, 0, 0, 0, 0, 0, 0,       // colours used, important colours
};

}  // namespace

void write_bmp_header(Stream* output, int16_t width, int16_t height, int16_t colours) {
    uint8_t header[54];
    memcpy(header, bmp_header_template, sizeof header);
    put_u32(header + 18, (uint32_t)(int32_t)width);
    put_u32(header + 22, (uint32_t)(int32_t)height);

    int32_t w = width, h = height;
    uint16_t bits;
    int32_t offset, image_size;
    if (colours == colours_16) {
        bits = 4, offset = 118, image_size = ((w + 7) / 8 * 4) * h;
    } else if (colours == colours_256) {
        bits = 8, offset = 1078, image_size = ((w + 3) / 4 * 4) * h;
    } else {
        bits = 24, offset = 54, image_size = ((3 * w + 3) / 4 * 4) * h;
    }
    put_u16(header + 28, bits);
    put_u32(header + 10, (uint32_t)offset);
    put_u32(header + 34, (uint32_t)image_size);
    put_u32(header + 2, (uint32_t)(offset + image_size));

    write_or_abort(header, 1, sizeof header, output);
    if (colours == colours_16) write_or_abort(conversion.palette, 4, 16, output);
    if (colours == colours_256) write_or_abort(conversion.palette, 4, 256, output);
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
