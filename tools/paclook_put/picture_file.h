// Edited images read back: the BMP layouts paclook writes (and any other uncompressed BMP of
// 4, 8 or 24 bits, either row order) and PNG through libpng.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace put {

// No image paclook writes is wider than a 4-bit TIM at the frame buffer's width or taller
// than 7/4 of its height: a larger picture is refused before its pixels take memory.
constexpr int32_t picture_max_width = 4096, picture_max_height = 896;

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool same_colour(const Rgba& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator==(const Rgba& o) const { return same_colour(o) && a == o.a; }
};

struct Picture {
    int width = 0, height = 0;  // rows top to bottom
    bool indexed = false;       // index and palette hold the file's own indices
    bool alpha = false;         // the file carries transparency (PNG alpha or tRNS)
    std::vector<uint8_t> index;
    std::vector<Rgba> palette;
    std::vector<Rgba> pixels;  // every pixel's colour, indexed or not
};

// The picture in the file, by its first bytes; an empty string, or why it cannot be read.
std::string read_picture(const std::string& path, Picture* picture);

}  // namespace put
