#include "pacgen/bench_corpus.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fixture/pac_builder.h"
#include "fixture/patterns.h"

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

// Letters and digits only, and distinct in the first six characters, which name the BMP
// files of an archive of several images: "P0848A" to "P0848Z", "P08480" to "P08489",
// then "Q0848A" and on.
std::string archive_name(uint16_t size_low, int set) {
    static const char first[] = "PQRSTUVWXYZABCDEFGHIJKLMNO";
    static const char last[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    char name[16];
    std::snprintf(name, sizeof name, "%c%04X%c", first[set / 36], size_low, last[set % 36]);
    return name;
}

struct Planned {
    int set;
    size_t row;
    Shape shape;
};

// Every archive holds images of one shape, so that each shape can be timed on its own. The
// largest archives choose first, each the shape that has the fewest images so far: the
// shapes come out about evenly.
std::vector<Planned> plan(int sets) {
    const std::vector<SizeRow>& rows = size_rows();
    std::vector<Planned> archives;
    for (int set = 0; set < sets; ++set)
        for (size_t r = 0; r < rows.size(); ++r) archives.push_back({set, r, stretched_shape});
    std::vector<size_t> order(archives.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return rows[archives[a].row].count > rows[archives[b].row].count;
    });
    int images_of[4] = {0, 0, 0, 0};
    for (size_t i : order) {
        const SizeRow& row = rows[archives[i].row];
        if (row.layout == Layout::offset_table_stretched) continue;
        int fewest = (int)(std::min_element(images_of, images_of + 4) - images_of);
        images_of[fewest] += row.count;
        archives[i].shape = shapes[fewest];
    }
    return archives;
}

}  // namespace

void write_bench_corpus(const std::string& dir, int sets) {
    std::filesystem::create_directories(dir + "/pac");
    std::filesystem::create_directories(dir + "/tim");
    std::ofstream list(dir + "/images.txt");
    const std::vector<SizeRow>& rows = size_rows();
    for (const Planned& a : plan(sets)) {
        const SizeRow& row = rows[a.row];
        std::string archive = archive_name(row.size_low, a.set);
        bool stretched = row.layout == Layout::offset_table_stretched;
        std::vector<Bytes> images;
        for (int i = 0; i < row.count; ++i) {
            const Shape& s = a.shape;
            images.push_back(
                pattern_tim(static_cast<Pattern>((a.row + i) % 4), s.mode, s.width, s.height));
            std::string name = image_name(archive, row.count, i);
            write_file(dir + "/tim/" + name + ".TIM", images.back());
            list << name << ' ' << mode_name(s.mode) << ' ' << s.width << ' ' << s.height << ' '
                 << stretched << ' ' << archive << '\n';
        }
        write_file(dir + "/pac/" + archive + ".PAC", build_pac_for_row(row, images));
    }
}

void write_scale_corpus(const std::string& dir, uint16_t width, uint16_t height, int images) {
    std::filesystem::create_directories(dir + "/pac");
    std::filesystem::create_directories(dir + "/tim");
    std::ofstream list(dir + "/images.txt");
    const std::vector<SizeRow>& rows = size_rows();
    const SizeRow& row =
        *std::max_element(rows.begin(), rows.end(),
                          [](const SizeRow& a, const SizeRow& b) { return a.count < b.count; });
    for (int first = 0, n = 0; first < images; first += row.count, ++n) {
        char archive[16];
        std::snprintf(archive, sizeof archive, "S%05d", n);
        std::vector<Bytes> tims;
        for (int i = 0; i < row.count && first + i < images; ++i) {
            tims.push_back(
                pattern_tim(static_cast<Pattern>(i % 4), PixelMode::direct15, width, height));
            std::string name = image_name(archive, row.count, i);
            write_file(dir + "/tim/" + name + ".TIM", tims.back());
            list << name << ' ' << mode_name(PixelMode::direct15) << ' ' << width << ' ' << height
                 << " 0 " << archive << '\n';
        }
        // The last archive may hold fewer images: the slots behind them stay empty.
        write_file(dir + "/pac/" + archive + ".PAC", build_pac(row.layout, row.size_low, tims));
    }
}
