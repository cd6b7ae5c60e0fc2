// A small bitmap font of the viewer's own for the help over the picture: printable ASCII,
// 5 x 8 pixels a glyph (the last row for descenders) in a cell of 6 x 10.
#pragma once
#include <cstdint>
#include <string>

#include "sim_tool/png_file.h"

namespace view {

constexpr int glyph_width = 5, glyph_height = 8;
constexpr int cell_width = 6, cell_height = 10;

// The rows of a character's glyph, top first, bit 4 the leftmost pixel; '?' for a character
// outside printable ASCII.
const uint8_t* glyph(char c);

// Writes text into the image with its top-left corner at (x, y), each font pixel `size`
// pixels square; what falls outside the image is left out.
void draw_text(png::RgbImage& image, int x, int y, const std::string& text, int size,
               const uint8_t rgb[3]);

}  // namespace view
