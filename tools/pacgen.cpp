// pacgen: writes example .pac archives of every layout and every size the program knows,
// holding our own test-pattern images, and the same images as raw .TIM files.
//
//   pacgen OUTDIR          one archive per size row: P0848.PAC ... PC3F0.PAC, and
//                          T084800.TIM ... (archive row, image number)
#include <cstdio>
#include <string>
#include <filesystem>
#include <vector>

#include "support/pac_builder.h"
#include "support/patterns.h"

using namespace fixture;

namespace {

struct Shape {
    PixelMode mode;
    uint16_t width, height;
};

// Images of a row: the stretched layout holds 15-bit images (only those are stretched);
// the others cycle through the three modes. Many-image rows hold smaller images.
Shape shape_for(const SizeRow& row, int row_index, int image) {
    if (row.layout == Layout::offset_table_stretched) return {PixelMode::direct15, 160, 128};
    static const Shape shapes[3] = {
        {PixelMode::direct15, 160, 120}, {PixelMode::clut8, 128, 96}, {PixelMode::clut4, 192, 144}};
    Shape s = shapes[(row_index + image) % 3];
    if (row.count > 3) s.width /= 2, s.height /= 2;
    return s;
}

std::string hex4(uint16_t v) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", v);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pacgen OUTDIR\n");
        return 2;
    }
    std::string dir = argv[1];
    std::filesystem::create_directories(dir);
    const std::vector<SizeRow>& rows = size_rows();
    for (size_t r = 0; r < rows.size(); ++r) {
        std::vector<Bytes> images;
        for (int i = 0; i < rows[r].count; ++i) {
            Shape s = shape_for(rows[r], (int)r, i);
            Pattern p = static_cast<Pattern>((r + i) % 4);
            images.push_back(pattern_tim(p, s.mode, s.width, s.height));
            char name[16];
            std::snprintf(name, sizeof name, "T%s%02d.TIM", hex4(rows[r].size_low).c_str(), i);
            write_file(dir + "/" + name, images.back());
        }
        write_file(dir + "/P" + hex4(rows[r].size_low) + ".PAC", build_pac_for_row(rows[r], images));
    }
    std::printf("pacgen: %zu archives in %s\n", rows.size(), dir.c_str());
    return 0;
}
