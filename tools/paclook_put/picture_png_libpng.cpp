// PNG files read through libpng, transformed to what the inverse takes: palette indices one
// a byte, or red, green, blue and alpha.
#include <png.h>

#include <algorithm>
#include <csetjmp>

#include "picture_png.h"

namespace put {
namespace {

struct PngInput {
    const std::vector<uint8_t>* bytes;
    size_t at;
};

void read_png_bytes(png_structp png, png_bytep out, png_size_t length) {
    PngInput* in = (PngInput*)png_get_io_ptr(png);
    if (length > in->bytes->size() - in->at) png_error(png, "the file is cut short");
    std::copy_n(in->bytes->data() + in->at, length, out);
    in->at += length;
}

// The PNG's rows as libpng gives them after the transformations asked for: palette indices
// one a byte, or red, green, blue, alpha. libpng's errors jump out of here, past any
// destructor: whatever holds memory belongs to the caller.
bool read_png_rows(png_structp png, png_infop info, Picture* p, std::vector<uint8_t>* data,
                   std::vector<png_bytep>* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    if (width == 0 || height == 0 || width > picture_max_width || height > picture_max_height)
        return false;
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
        for (int i = 0; i < count; ++i)
            p->palette.push_back(Rgba{plte[i].red, plte[i].green, plte[i].blue,
                                      i < trns_count ? trns[i] : (uint8_t)255});
        png_set_packing(png);
    } else {
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    size_t row_bytes = png_get_rowbytes(png, info);
    data->resize(row_bytes * height);
    rows->resize(height);
    for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = data->data() + row_bytes * y;
    png_read_image(png, rows->data());
    return true;
}

}  // namespace

std::string read_png(const std::vector<uint8_t>& bytes, Picture* p) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return "out of memory";
    }
    PngInput input{&bytes, 0};
    png_set_read_fn(png, &input, read_png_bytes);
    png_set_user_limits(png, picture_max_width, picture_max_height);
    std::vector<uint8_t> data;
    std::vector<png_bytep> rows;
    bool read = read_png_rows(png, info, p, &data, &rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!read) return "not a PNG file that can be read";
    return fill_png_pixels(p, data.data());
}

}  // namespace put
