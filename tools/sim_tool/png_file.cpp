#include "sim_tool/png_file.h"

#include <png.h>

#include <cstring>

namespace png {

namespace {

png_image blank_image() {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    return image;
}

// The description of width x height RGB pixels to write, or false when they do not fit it.
bool rgb_image(int width, int height, const std::vector<uint8_t>& rgb, png_image& image) {
    if (width <= 0 || height <= 0 || rgb.size() != (size_t)width * height * 3) return false;
    image = blank_image();
    image.width = (png_uint_32)width;
    image.height = (png_uint_32)height;
    image.format = PNG_FORMAT_RGB;
    return true;
}

bool finish_reading(png_image& image, RgbImage& out) {
    image.format = PNG_FORMAT_RGB;
    out.width = (int)image.width;
    out.height = (int)image.height;
    out.rgb.assign(PNG_IMAGE_SIZE(image), 0);
    bool read = png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return read;
}

}  // namespace

bool write_rgb(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
    png_image image;
    if (!rgb_image(width, height, rgb, image)) return false;
    bool written =
        png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), width * 3, nullptr) != 0;
    png_image_free(&image);
    return written;
}

bool read_rgb(const std::string& path, RgbImage& out) {
    png_image image = blank_image();
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    return finish_reading(image, out);
}

std::vector<uint8_t> pack_rgb(int width, int height, const std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> bytes;
    png_image image;
    if (!rgb_image(width, height, rgb, image)) return bytes;
    image.flags = PNG_IMAGE_FLAG_FAST;
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    bytes.resize(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), width * 3, nullptr))
        size = 0;
    png_image_free(&image);
    bytes.resize(size);
    bytes.shrink_to_fit();
    return bytes;
}

bool unpack_rgb(const std::vector<uint8_t>& bytes, RgbImage& out) {
    png_image image = blank_image();
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    return finish_reading(image, out);
}

}  // namespace png
