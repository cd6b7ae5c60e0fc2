// Outputs as PNG files through libpng, made from the BMP that the logic writes: its colour
// table and rows taken as they are (4 and 8-bit rows are the same bytes in both forms), and
// with the alpha, the TIM's colour words that the logic hands over beside them.
// PlayStation transparency as alpha: word 0x0000 is 0 (transparent), a word with bit 15
// clear is 255, 0x8000 is opaque black (255), any other word with bit 15 set is 254, so that
// every word can be made again from the colour and the alpha.
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "platform/posix/adler32_rows.h"
#include "platform/posix/band_workers.h"
#include "platform/posix/descriptor_io.h"
#include "platform/posix/pictures_held.h"

namespace {

using Held = HeldPicture;

// Word i of those handed over; one that did not come is 0, transparent.
uint16_t word_at(const Held& h, size_t i) {
    return 2 * i + 1 < h.words.size() ? (uint16_t)(h.words[2 * i] | h.words[2 * i + 1] << 8) : 0;
}

uint32_t u32_at(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

uint8_t alpha_of(uint16_t word) {
    if (word == 0x0000) return 0;
    return (word & 0x8000) && word != 0x8000 ? 254 : 255;
}

// The BMP's geometry, as its header gives it; the logic's own writer made it.
struct Bmp {
    uint32_t width = 0, height = 0, bits = 0, offset = 0, stride = 0, entries = 0;
};

bool read_bmp(const std::vector<uint8_t>& b, Bmp& bmp) {
    if (b.size() < 54) return false;
    bmp.offset = u32_at(b, 10);
    bmp.width = u32_at(b, 18);
    bmp.height = u32_at(b, 22);
    bmp.bits = b[28] | b[29] << 8;
    bmp.stride = (bmp.width * bmp.bits + 31) / 32 * 4;
    bmp.entries = (bmp.offset - 54) / 4;
    return bmp.offset >= 54 && b.size() >= bmp.offset + (size_t)bmp.stride * bmp.height;
}

struct Sink {
    std::vector<uint8_t> bytes;
};

void sink_write(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    try {
        sink->bytes.insert(sink->bytes.end(), data, data + length);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");  // back to encode's setjmp, past no C++ frame
    }
}

void sink_flush(png_structp) {}

void palette_chunks(png_structp png, png_infop info, const Held& h, const Bmp& bmp) {
    png_color colours[256];
    png_byte alphas[256];
    for (uint32_t i = 0; i < bmp.entries; ++i) {
        const uint8_t* bgr = &h.bmp[54 + 4 * i];
        colours[i] = png_color{bgr[2], bgr[1], bgr[0]};
        alphas[i] = alpha_of(word_at(h, i));
    }
    png_set_PLTE(png, info, colours, (int)bmp.entries);
    if (picture_form().alpha) png_set_tRNS(png, info, alphas, (int)bmp.entries, nullptr);
}

// Row y from the top, as the BMP holds it bottom-up.
const uint8_t* bmp_row(const Held& h, const Bmp& bmp, uint32_t y) {
    return &h.bmp[bmp.offset + (size_t)(bmp.height - 1 - y) * bmp.stride];
}

int colour_type(const Bmp& bmp) {
    if (bmp.bits != 24) return PNG_COLOR_TYPE_PALETTE;
    return picture_form().alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
}

// The bytes of a PNG row after its filter byte.
size_t png_row_bytes(const Bmp& bmp) {
    if (bmp.bits != 24) return ((size_t)bmp.width * bmp.bits + 7) / 8;
    return (size_t)bmp.width * (picture_form().alpha ? 4 : 3);
}

// Row y as the PNG holds it, unfiltered: palette indices as in the BMP, or RGB(A).
void png_row(const Held& h, const Bmp& bmp, uint32_t y, uint8_t* out) {
    *out++ = PNG_FILTER_VALUE_NONE;
    const uint8_t* in = bmp_row(h, bmp, y);
    if (bmp.bits != 24) {
        std::memcpy(out, in, png_row_bytes(bmp));
        return;
    }
    bool alpha = picture_form().alpha;
    for (uint32_t x = 0; x < bmp.width; ++x, in += 3) {
        *out++ = in[2];
        *out++ = in[1];
        *out++ = in[0];
        if (alpha) *out++ = alpha_of(word_at(h, (size_t)y * bmp.width + x));
    }
}

// The image data is deflated in bands of rows at once, each band a deflate stream of its
// own ended on a byte (a sync flush), the last one final: their concatenation is the one
// zlib stream a PNG holds. A band's matches reach back only within the band, which costs
// little: bands are at least this size, below which they are not worth a core.
constexpr size_t band_bytes_least = 48 * 1024;

struct Band {
    uint32_t first = 0, rows = 0;
    std::vector<uint8_t> deflated;
    uLong adler = 1;
    size_t raw = 0;
    bool ok = false;
};

struct Bands {
    const Held* h;
    const Bmp* bmp;
    std::vector<Band> bands;
};

// A deflate stream per core, set up once and reset for each band: its state is some
// 270 KiB, whose allocation would cost a band of a small image more than its rows.
class Deflater {
public:
    Deflater() {
        // Level 1's one-probe hash search: repeated rows and tiles become matches, so the
        // files are smaller than with runs alone (Z_RLE), and often made faster.
        ready_ = deflateInit2(&z_, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Deflater() {
        if (ready_) deflateEnd(&z_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    z_stream* reset() { return ready_ && deflateReset(&z_) == Z_OK ? &z_ : nullptr; }

private:
    z_stream z_ = {};
    bool ready_ = false;
};

// Hands the band's rows to deflate one at a time, through a row buffer of this core's.
bool deflate_band(const Held& h, const Bmp& bmp, Band& band, bool last) {
    thread_local Deflater deflater;
    thread_local std::vector<uint8_t> row;
    // Room for the worst case is about the rows' size; kept from band to band, since fresh
    // pages of it would cost more than the deflating.
    thread_local std::vector<uint8_t> out;
    z_stream* z = deflater.reset();
    if (!z) return false;
    size_t line = 1 + png_row_bytes(bmp);
    row.resize(line);
    band.raw = line * band.rows;
    size_t room = deflateBound(z, band.raw) + 16;
    if (out.size() < room) out.resize(room);
    z->next_out = out.data();
    z->avail_out = (uInt)room;
    int result = Z_OK;
    for (uint32_t r = 0; r < band.rows && result == Z_OK; ++r) {
        png_row(h, bmp, band.first + r, row.data());
        band.adler = adler32_of((uint32_t)band.adler, row.data(), line);
        z->next_in = row.data();
        z->avail_in = (uInt)line;
        bool end = r + 1 == band.rows;
        result = deflate(z, !end ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH);
        if (z->avail_in != 0 || z->avail_out == 0) result = Z_BUF_ERROR;
    }
    band.deflated.assign(out.data(), out.data() + z->total_out);
    return last ? result == Z_STREAM_END : result == Z_OK;
}

void run_band(void* context, int index) {
    Bands& all = *static_cast<Bands*>(context);
    Band& band = all.bands[index];
    try {
        band.ok = deflate_band(*all.h, *all.bmp, band, (size_t)index + 1 == all.bands.size());
    } catch (const std::bad_alloc&) {
        band.ok = false;
    }
}

// The image's rows split into bands, as many as the cores can run and the size is worth.
std::vector<Band> split_rows(const Bmp& bmp) {
    size_t image = (1 + png_row_bytes(bmp)) * bmp.height;
    size_t count = std::min<size_t>(
        {(size_t)band_lanes(), bmp.height, std::max<size_t>(1, image / band_bytes_least)});
    std::vector<Band> bands(count);
    for (size_t i = 0; i < count; ++i) {
        bands[i].first = (uint32_t)(bmp.height * i / count);
        bands[i].rows = (uint32_t)(bmp.height * (i + 1) / count) - bands[i].first;
    }
    return bands;
}

// Every band of the image deflated, on as many cores as it is worth: false when one failed.
bool deflate_image(Bands& all) {
    all.bands = split_rows(*all.bmp);
    run_bands((int)all.bands.size(), run_band, &all);
    for (const Band& band : all.bands)
        if (!band.ok) return false;
    return true;
}

// The zlib stream of the image data as one IDAT chunk: header, the bands, the checksum.
// No C++ object lives here: a libpng error leaves by longjmp.
bool write_image_data(png_structp png, const Bands& all) {
    static const png_byte idat[5] = "IDAT";
    static const uint8_t zlib_header[2] = {0x78, 0x01};  // deflate, 32 KiB window, fastest
    size_t length = sizeof zlib_header + 4;
    uLong adler = 1;
    for (const Band& band : all.bands) {
        length += band.deflated.size();
        adler = adler32_combine(adler, band.adler, (z_off_t)band.raw);
    }
    if (length > PNG_UINT_31_MAX) return false;
    const uint8_t checksum[4] = {(uint8_t)(adler >> 24), (uint8_t)(adler >> 16),
                                 (uint8_t)(adler >> 8), (uint8_t)adler};
    png_write_chunk_start(png, idat, (png_uint_32)length);
    png_write_chunk_data(png, zlib_header, sizeof zlib_header);
    for (const Band& band : all.bands)
        png_write_chunk_data(png, band.deflated.data(), band.deflated.size());
    png_write_chunk_data(png, checksum, sizeof checksum);
    png_write_chunk_end(png);
    return true;
}

// The PNG of the held BMP into sink: false when libpng refuses it or memory runs out.
bool encode(const Held& h, const Bmp& bmp, Sink& sink) {
    static const png_byte iend[5] = "IEND";
    Bands all{&h, &bmp, {}};
    if (!deflate_image(all)) return false;
    size_t deflated = 0;
    for (const Band& band : all.bands) deflated += band.deflated.size();
    sink.bytes.reserve(deflated + 2048);  // and the chunks around them, a palette the largest
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, sink_write, sink_flush);
    png_set_IHDR(png, info, bmp.width, bmp.height, bmp.bits == 24 ? 8 : (int)bmp.bits,
                 colour_type(bmp), PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (bmp.bits != 24) palette_chunks(png, info, h, bmp);
    png_write_info(png, info);
    // The image data was deflated beforehand, on several cores at once: libpng frames it and
    // ends the file.
    bool made = write_image_data(png, all);
    if (made) png_write_chunk(png, iend, nullptr, 0);
    png_destroy_write_struct(&png, &info);
    return made;
}

}  // namespace

PictureEnd picture_finish(const Stream* output, int fd, bool keep, bool in_place) {
    Held h;
    if (!take_held_picture(output, &h)) return keep ? PictureEnd::written : PictureEnd::failed;
    if (!keep) return PictureEnd::failed;
    Bmp bmp;
    if (!read_bmp(h.bmp, bmp)) return PictureEnd::failed;
    if (bmp.width == 0 || bmp.height == 0) {
        std::fprintf(stderr, "paclook: %s: an image without pixels: no PNG file is written\n",
                     h.host.c_str());
        if (in_place) unlink(h.host.c_str());
        return PictureEnd::empty;
    }
    Sink sink;
    try {
        if (!encode(h, bmp, sink)) return PictureEnd::failed;
    } catch (const std::bad_alloc&) {  // the bands' list
        return PictureEnd::failed;
    }
    return write_fully(fd, sink.bytes.data(), sink.bytes.size()) ? PictureEnd::written
                                                                 : PictureEnd::failed;
}
