// Edited images read back: the BMP layouts paclook writes (and any other uncompressed BMP of
// 4, 8 or 24 bits, either row order) and PNG through libpng.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace put {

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
