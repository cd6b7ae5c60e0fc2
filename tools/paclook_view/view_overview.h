// The overview: the screens kept as a grid of thumbnails, as many to a row as the window
// holds, the one chosen framed; the rows scroll so that it stays in sight.
#pragma once
#include <cstddef>
#include <vector>

#include "platform/sim/render.h"
#include "sim_tool/png_file.h"

namespace view {

// A thumbnail is the monitor's 4:3 at a quarter of 640 x 480.
constexpr int thumb_width = 160, thumb_height = 120;
constexpr int thumb_gap = 8;  // around each, room for the frame

// The screen as a thumbnail: each pixel the nearest of the screen's.
png::RgbImage thumbnail(const sim::Picture& picture);

struct Grid {
    int columns = 1;
    int first_row = 0;  // the row at the top of the window
};

// The grid in a window of width x height with `framed` in sight.
Grid grid_for(int width, int height, size_t framed);
// The thumbnail under the window's pixel (x, y), or -1.
int thumbnail_at(const Grid& grid, int x, int y, size_t count);
// The overview as the window shows it.
png::RgbImage draw_overview(int width, int height, const std::vector<png::RgbImage>& thumbs,
                            size_t framed);

}  // namespace view
