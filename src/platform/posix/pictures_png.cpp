// Outputs as PNG files through libpng, made from the BMP that the logic writes: its colour
// table and rows taken as they are (4 and 8-bit rows are the same bytes in both forms), and
// with the alpha, the TIM's colour words that the logic hands over beside them.
// PlayStation transparency as alpha: word 0x0000 is 0 (transparent), a word with bit 15
// clear is 255, 0x8000 is opaque black (255), any other word with bit 15 set is 254, so that
// every word can be made again from the colour and the alpha.
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <new>
#include <vector>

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

void write_rows(png_structp png, const Held& h, const Bmp& bmp) {
    if (bmp.bits != 24 || !picture_form().alpha) {
        for (uint32_t y = 0; y < bmp.height; ++y)
            png_write_row(png, const_cast<png_bytep>(bmp_row(h, bmp, y)));
        return;
    }
    std::vector<uint8_t> bgra(bmp.width * 4);
    for (uint32_t y = 0; y < bmp.height; ++y) {
        const uint8_t* bgr = bmp_row(h, bmp, y);
        for (uint32_t x = 0; x < bmp.width; ++x) {
            uint16_t word = word_at(h, (size_t)y * bmp.width + x);
            bgra[4 * x] = bgr[3 * x];
            bgra[4 * x + 1] = bgr[3 * x + 1];
            bgra[4 * x + 2] = bgr[3 * x + 2];
            bgra[4 * x + 3] = alpha_of(word);
        }
        png_write_row(png, bgra.data());
    }
}

int colour_type(const Bmp& bmp) {
    if (bmp.bits != 24) return PNG_COLOR_TYPE_PALETTE;
    return picture_form().alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
}

// The PNG of the held BMP into sink: false when libpng refuses it.
bool encode(const Held& h, const Bmp& bmp, Sink& sink) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, sink_write, sink_flush);
    // Runs and Huffman codes without a search for matches, rows unfiltered: a few times the
    // speed of the default, the files somewhat larger.
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_IHDR(png, info, bmp.width, bmp.height, bmp.bits == 24 ? 8 : (int)bmp.bits,
                 colour_type(bmp), PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (bmp.bits != 24) palette_chunks(png, info, h, bmp);
    png_write_info(png, info);
    if (bmp.bits == 24) png_set_bgr(png);
    write_rows(png, h, bmp);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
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
    } catch (const std::bad_alloc&) {  // the row of an RGBA image
        return PictureEnd::failed;
    }
    return write_fully(fd, sink.bytes.data(), sink.bytes.size()) ? PictureEnd::written
                                                                 : PictureEnd::failed;
}
