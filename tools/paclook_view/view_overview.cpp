/*
 * Lays out the kept screens as a scrolling grid of thumbnails. grid_for() derives the columns and
 * the top row from the window size and the framed index alone; draw_overview() paints by that grid
 * and thumbnail_at() looks a pixel up in one. A click therefore finds the thumbnail drawn there as
 * long as both work from the same size and index.
 */
#include "paclook_view/view_overview.h"

#include <algorithm>
#include <cstring>

namespace view {

namespace {

// The step from one thumbnail to the next, 168 x 128.
constexpr int cell_w = thumb_width + thumb_gap, cell_h = thumb_height + thumb_gap;
constexpr int frame_px = 3;  // within the gap, so that a frame never covers a thumbnail
const uint8_t frame_rgb[3] = {255, 224, 128};
const uint8_t edge_rgb[3] = {64, 64, 64};  // a black screen's thumbnail still shows its place

// x1 and y1 are exclusive, and parts outside the image are clipped.
void fill(png::RgbImage& image, int x0, int y0, int x1, int y1, const uint8_t rgb[3]) {
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x)
            std::memcpy(&image.rgb[((size_t)y * image.width + x) * 3], rgb, 3);
}

// A negative left or top skips the thumbnail's first columns or rows.
void put(png::RgbImage& image, const png::RgbImage& thumb, int left, int top) {
    for (int y = std::max(0, -top); y < thumb.height && top + y < image.height; ++y) {
        int x0 = std::max(0, -left), x1 = std::min(thumb.width, image.width - left);
        if (x1 <= x0) return;
        std::memcpy(&image.rgb[((size_t)(top + y) * image.width + left + x0) * 3],
                    &thumb.rgb[((size_t)y * thumb.width + x0) * 3], (size_t)(x1 - x0) * 3);
    }
}

}  // namespace

png::RgbImage thumbnail(const sim::Picture& picture) {
    png::RgbImage out{thumb_width, thumb_height,
                      std::vector<uint8_t>((size_t)thumb_width * thumb_height * 3, 0)};
    if (picture.width <= 0 || picture.height <= 0) return out;
    for (int y = 0; y < thumb_height; ++y) {
        const uint8_t* row = picture.at(0, y * picture.height / thumb_height);
        for (int x = 0; x < thumb_width; ++x)
            std::memcpy(&out.rgb[((size_t)y * thumb_width + x) * 3],
                        row + (size_t)(x * picture.width / thumb_width) * 3, 3);
    }
    return out;
}

Grid grid_for(int width, int height, size_t framed) {
    Grid grid;
    grid.columns = std::max(1, (width - thumb_gap) / cell_w);
    int rows = std::max(1, (height - thumb_gap) / cell_h);
    // Scrolls just far enough: with 5 columns, 3 rows and index 22, the framed row is 4 and the
    // top row 4 - 3 + 1 = 2.
    grid.first_row = std::max(0, (int)(framed / grid.columns) - rows + 1);
    return grid;
}

int thumbnail_at(const Grid& grid, int x, int y, size_t count) {
    int cx = x - thumb_gap, cy = y - thumb_gap;
    // The remainders reject the gaps: cx 165 lies in one, cx 168 starts the second column.
    if (cx < 0 || cy < 0 || cx % cell_w >= thumb_width || cy % cell_h >= thumb_height) return -1;
    if (cx / cell_w >= grid.columns) return -1;
    size_t index = (size_t)(cy / cell_h + grid.first_row) * grid.columns + cx / cell_w;
    return index < count ? (int)index : -1;
}

png::RgbImage draw_overview(int width, int height, const std::vector<png::RgbImage>& thumbs,
                            size_t framed) {
    png::RgbImage out{std::max(width, 0), std::max(height, 0), {}};
    out.rgb.assign((size_t)out.width * out.height * 3, 0);
    Grid grid = grid_for(width, height, framed);
    for (size_t i = (size_t)grid.first_row * grid.columns; i < thumbs.size(); ++i) {
        int left = thumb_gap + (int)(i % grid.columns) * cell_w;
        int top = thumb_gap + ((int)(i / grid.columns) - grid.first_row) * cell_h;
        // Later thumbnails lie no higher, so none of them can be visible.
        if (top >= height) break;
        // The box is filled whole, and the thumbnail then covers all but its border.
        int edge = i == framed ? frame_px : 1;
        fill(out, left - edge, top - edge, left + thumb_width + edge, top + thumb_height + edge,
             i == framed ? frame_rgb : edge_rgb);
        put(out, thumbs[i], left, top);
    }
    return out;
}

}  // namespace view
