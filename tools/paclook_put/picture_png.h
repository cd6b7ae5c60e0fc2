// The PNG reader each build has: libpng on the host, the page's own in the web module. Both
// give the picture its size, palette and alpha, and the decoded rows to fill_png_pixels.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "picture_file.h"

namespace put {

// The PNG's picture; an empty string, or why it cannot be read.
std::string read_png(const std::vector<uint8_t>& bytes, Picture* picture);

// The pixels from decoded rows: one palette index a pixel when the picture is indexed,
// else red, green, blue and alpha.
std::string fill_png_pixels(Picture* picture, const uint8_t* data);

}  // namespace put
