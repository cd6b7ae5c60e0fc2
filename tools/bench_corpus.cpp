#include "bench_corpus.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/pac_builder.h"
#include "support/patterns.h"

using namespace fixture;

namespace {

struct Shape {
    PixelMode mode;
    uint16_t width, height;
};

// Screen-sized pictures as the game stores them; the stretched layout holds 15-bit ones.
const Shape shapes[] = {
    {PixelMode::direct15, 320, 240},
    {PixelMode::direct15, 640, 480},
    {PixelMode::clut8, 256, 256},
    {PixelMode::clut4, 512, 256},
};
const Shape stretched_shape = {PixelMode::direct15, 320, 256};

std::string image_name(const std::string& archive, int count, int image) {
    if (count == 1) return archive;
    char number[16];
    std::snprintf(number, sizeof number, "%02d", image);
    return archive.substr(0, 6) + number;
}

}  // namespace

void write_bench_corpus(const std::string& dir, int sets) {
    std::filesystem::create_directories(dir + "/pac");
    std::filesystem::create_directories(dir + "/tim");
    std::ofstream list(dir + "/images.txt");
    const std::vector<SizeRow>& rows = size_rows();
    for (int set = 0; set < sets; ++set)
        for (size_t r = 0; r < rows.size(); ++r) {
            char archive[16];
            std::snprintf(archive, sizeof archive, "P%04X%c", rows[r].size_low, 'A' + set);
            bool stretched = rows[r].layout == Layout::offset_table_stretched;
            std::vector<Bytes> images;
            for (int i = 0; i < rows[r].count; ++i) {
                Shape s = stretched ? stretched_shape : shapes[(r + i + set) % 4];
                images.push_back(pattern_tim(static_cast<Pattern>((r + i) % 4), s.mode, s.width, s.height));
                std::string name = image_name(archive, rows[r].count, i);
                write_file(dir + "/tim/" + name + ".TIM", images.back());
                list << name << ' ' << mode_name(s.mode) << ' ' << s.width << ' ' << s.height << ' '
                     << stretched << '\n';
            }
            write_file(dir + "/pac/" + archive + ".PAC", build_pac_for_row(rows[r], images));
        }
}
