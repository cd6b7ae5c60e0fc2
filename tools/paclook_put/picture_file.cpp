/*
 * Reads a whole file into memory up to a size limit, picks the decoder by the leading bytes, and
 * fills a Picture with rows running top to bottom. Both decoders end in the same form: a colour
 * for every pixel, plus the file's own indices and palette when it has them. Each checks the
 * dimensions before it sizes the pixel buffers and each index before it looks up a colour. A
 * failure may leave the Picture partly filled, so it is usable only when the returned string is
 * empty.
 */
#include "picture_file.h"

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>

#include "platform/posix/file_opens.h"

namespace put {
namespace {

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    // Each byte is widened before its shift, because a top byte of 128 or more would not fit a
    // signed int when shifted by 24.
    return (uint32_t)b[at] | (uint32_t)b[at + 1] << 8 | (uint32_t)b[at + 2] << 16 |
           (uint32_t)b[at + 3] << 24;
}
uint16_t le16(const std::vector<uint8_t>& b, size_t at) {
    return (uint16_t)(b[at] | b[at + 1] << 8);
}

enum : size_t { bmp_headers = 54, info_size_at = 14 };

// No image paclook writes is wider than a 4-bit TIM at the frame buffer's width or taller
// than 7/4 of its height: a larger picture is refused before its pixels take memory.
constexpr int32_t max_width = 4096, max_height = 896;
// A 24-bit BMP of that size, and room for a PNG that compresses nothing.
constexpr size_t max_file_bytes = (size_t)max_width * max_height * 4 + 65536;

std::string too_large(int64_t width, int64_t height) {
    return std::to_string(width) + " x " + std::to_string(height) +
           ", larger than any image paclook writes";
}

// One row of palette indices from a 4- or 8-bit BMP row.
void unpack_indices(const uint8_t* row, int bits, int width, uint8_t* out) {
    // In 4-bit rows the left pixel of a pair is in the high half of the byte: 0x3A gives index 3,
    // then 10.
    for (int x = 0; x < width; ++x)
        out[x] = bits == 8 ? row[x] : (uint8_t)((x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 15);
}

std::string read_bmp(const std::vector<uint8_t>& b, Picture* p) {
    // The fixed-position fields read below end before byte 54, so this one test covers them all.
    if (b.size() < bmp_headers) return "not a whole BMP file";
    uint32_t info_size = le32(b, info_size_at);
    int32_t width = (int32_t)le32(b, 18), height = (int32_t)le32(b, 22);
    int bits = le16(b, 28);
    uint32_t compression = le32(b, 30), pixel_at = le32(b, 10), colours = le32(b, 46);
    if (info_size < 40 || compression != 0) return "a compressed or unknown kind of BMP";
    if (bits != 4 && bits != 8 && bits != 24)
        return std::to_string(bits) + "-bit BMP, not 4, 8 or 24";
    if (width <= 0 || height == 0) return "a BMP of no pixels";
    // Both signs of the height are bounded here, before it is negated for the row count; the most
    // negative int32_t has no positive counterpart. The message widens the height to 64 bits for
    // the same reason.
    if (width > max_width || height > max_height || height < -max_height)
        return too_large(width, height < 0 ? -(int64_t)height : height);
    bool top_down = height < 0;
    int rows = top_down ? -height : height;
    if (bits <= 8) {
        uint32_t most = 1u << bits;
        // A count of 0 stands for the full table, 16 or 256 entries, and a larger count is cut to
        // that.
        if (colours == 0 || colours > most) colours = most;
        // The colour table follows the info header, whose length varies, so its start is computed
        // from the stored size: 54 for a 40-byte header.
        size_t table = 14 + (size_t)info_size;
        if (table + 4 * (size_t)colours > b.size()) return "its colour table is cut short";
        for (uint32_t i = 0; i < colours; ++i) {
            const uint8_t* e = &b[table + 4 * i];
            p->palette.push_back(Rgba{e[2], e[1], e[0], 255});
        }
    }
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits need 15 bytes and take up 16.
    size_t stride = ((size_t)width * bits + 31) / 32 * 4;
    // The offset is tested first so that the subtraction cannot wrap, and dividing by the stride
    // avoids a product of file values.
    if (pixel_at > b.size() || (b.size() - pixel_at) / stride < (size_t)rows)
        return "its pixel rows are cut short";
    p->width = width;
    p->height = rows;
    p->indexed = bits <= 8;
    p->pixels.resize((size_t)width * rows);
    if (p->indexed) p->index.resize(p->pixels.size());
    for (int y = 0; y < rows; ++y) {
        // A bottom-up file stores its lowest row first, so output row 0 comes from stored row rows
        // - 1.
        const uint8_t* row = &b[pixel_at + stride * (size_t)(top_down ? y : rows - 1 - y)];
        Rgba* out = &p->pixels[(size_t)y * width];
        if (!p->indexed) {
            for (int x = 0; x < width; ++x)
                out[x] = Rgba{row[3 * x + 2], row[3 * x + 1], row[3 * x], 255};
            continue;
        }
        uint8_t* indices = &p->index[(size_t)y * width];
        unpack_indices(row, bits, width, indices);
        for (int x = 0; x < width; ++x) {
            // A table may be shorter than the bit depth allows: with 16 colours in an 8-bit file,
            // index 20 is refused.
            if (indices[x] >= p->palette.size())
                return "a pixel's index lies beyond its colour table";
            out[x] = p->palette[indices[x]];
        }
    }
    return "";
}

struct PngInput {
    const std::vector<uint8_t>* bytes;
    size_t at;
};

void read_png_bytes(png_structp png, png_bytep out, png_size_t length) {
    PngInput* in = (PngInput*)png_get_io_ptr(png);
    // The position never passes the end, so the difference cannot wrap; png_error does not return,
    // so the copy runs only when enough bytes remain.
    if (length > in->bytes->size() - in->at) png_error(png, "the file is cut short");
    std::copy_n(in->bytes->data() + in->at, length, out);
    in->at += length;
}

// The PNG's rows as libpng gives them after the transformations asked for: palette indices
// one a byte, or red, green, blue, alpha. libpng's errors jump out of here, past any
// destructor: whatever holds memory belongs to the caller.
bool read_png_rows(png_structp png, png_infop info, Picture* p, std::vector<uint8_t>* data,
                   std::vector<png_bytep>* rows) {
    // A libpng error after this point lands here a second time with a nonzero value, and the
    // caller then sees false.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    if (width == 0 || height == 0 || width > max_width || height > max_height) return false;
    p->width = (int)width;
    p->height = (int)height;
    p->alpha = (colour & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    p->indexed = colour == PNG_COLOR_TYPE_PALETTE;
    if (p->indexed) {
        png_colorp plte = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &plte, &count);
        png_bytep trns = nullptr;
        int trns_count = 0;
        if (png_get_valid(png, info, PNG_INFO_tRNS))
            png_get_tRNS(png, info, &trns, &trns_count, nullptr);
        // tRNS may have fewer entries than PLTE; the colours beyond it are opaque. With 16 colours
        // and 4 entries, colours 4 to 15 get alpha 255.
        for (int i = 0; i < count; ++i)
            p->palette.push_back(Rgba{plte[i].red, plte[i].green, plte[i].blue,
                                      i < trns_count ? trns[i] : (uint8_t)255});
        // Spreads 1-, 2- and 4-bit indices to one a byte without scaling them, so they still
        // select palette entries.
        png_set_packing(png);
    } else {
        // Together these bring grey, 16-bit and tRNS images to four 8-bit channels; the 0xFF alpha
        // is added only where the image has none by then.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    // The row size is asked for after this call, since only then does it reflect the
    // transformations set above.
    png_read_update_info(png, info);
    size_t row_bytes = png_get_rowbytes(png, info);
    data->resize(row_bytes * height);
    rows->resize(height);
    // The pointers are taken once data has its final size, as a resize could move it. An
    // interlaced image is filled in over several passes, so all rows must be present together.
    for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = data->data() + row_bytes * y;
    png_read_image(png, rows->data());
    return true;
}

std::string read_png(const std::vector<uint8_t>& bytes, Picture* p) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return "out of memory";
    }
    PngInput input{&bytes, 0};
    png_set_read_fn(png, &input, read_png_bytes);
    png_set_user_limits(png, max_width, max_height);
    // These buffers and the input live outside the function that libpng's errors jump out of, so
    // they are released normally on either outcome.
    std::vector<uint8_t> data;
    std::vector<png_bytep> rows;
    bool read = read_png_rows(png, info, p, &data, &rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!read) return "not a PNG file that can be read";
    size_t count = (size_t)p->width * p->height;
    p->pixels.resize(count);
    if (!p->indexed) {
        for (size_t i = 0; i < count; ++i)
            p->pixels[i] = Rgba{data[4 * i], data[4 * i + 1], data[4 * i + 2], data[4 * i + 3]};
        return "";
    }
    // Unpacked indices take one byte each with no padding between rows, so the first width x
    // height bytes are the whole index.
    p->index.assign(data.begin(), data.begin() + count);
    for (size_t i = 0; i < count; ++i) {
        if (p->index[i] >= p->palette.size()) return "a pixel's index lies beyond its palette";
        p->pixels[i] = p->palette[p->index[i]];
    }
    return "";
}

}  // namespace

std::string read_picture(const std::string& path, Picture* picture) {
    // A regular file only, opened without waiting: a FIFO or device is no picture.
    int fd = open_input(path);
    if (fd < 0) return "cannot open (no such regular file)";
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    ssize_t n;
    // Reading stops once the limit is passed, so an oversized file costs at most one buffer more
    // than the limit.
    while ((n = read(fd, buffer, sizeof buffer)) > 0 && bytes.size() <= max_file_bytes)
        bytes.insert(bytes.end(), buffer, buffer + n);
    close(fd);
    if (n < 0) return "read error";
    if (bytes.size() > max_file_bytes) return "larger than any image paclook writes";
    *picture = Picture{};
    // The length is tested first because the signature comparison reads 8 bytes.
    if (bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0) return read_png(bytes, picture);
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return read_bmp(bytes, picture);
    return "neither a BMP nor a PNG file";
}

}  // namespace put
