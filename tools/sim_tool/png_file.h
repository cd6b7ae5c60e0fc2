// PNG files of 8-bit RGB pixels, through libpng.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace png {

// width x height pixels of red, green, blue bytes, rows top to bottom.
struct RgbImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

bool write_rgb(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);
// Any PNG file, as 8-bit RGB; false when it cannot be read.
bool read_rgb(const std::string& path, RgbImage& image);

// The pixels as PNG bytes in memory, compressed for speed over size; empty on failure.
std::vector<uint8_t> pack_rgb(int width, int height, const std::vector<uint8_t>& rgb);
// PNG bytes from memory as 8-bit RGB; false when they cannot be read.
bool unpack_rgb(const std::vector<uint8_t>& bytes, RgbImage& image);

}  // namespace png
