// pacgen: writes example .pac archives of every layout and every size the program knows,
// holding our own test-pattern images, and the same images as raw .TIM files.
//
//   pacgen OUTDIR               one archive per size row: P0848.PAC ... PC3F0.PAC, and
//                               T084800.TIM ... (archive row, image number)
//   pacgen --bench OUTDIR [N]   the benchmark's corpus, N sets of every row (default 2)
//   pacgen --scale OUTDIR W H N  N 15-bit images of W x H for the benchmark's scaling runs
//   pacgen --fuzz-seeds OUTDIR  the seed inputs of the fuzz targets
//   pacgen --rgb TIM [stretched]  the pixels its BMP must show, as raw RGB on stdout
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fixture/pac_builder.h"
#include "fixture/patterns.h"
#include "pacgen/bench_corpus.h"
#include "pacgen/fuzz_seeds.h"
#include "pacgen/reference_rgb.h"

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

void write_examples(const std::string& dir) {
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
        write_file(dir + "/P" + hex4(rows[r].size_low) + ".PAC",
                   build_pac_for_row(rows[r], images));
    }
    std::printf("pacgen: %zu archives in %s\n", rows.size(), dir.c_str());
}

int write_rgb(const std::string& tim_path, bool stretched) {
    Bytes rgb = reference_rgb(read_file(tim_path), stretched);
    return std::fwrite(rgb.data(), 1, rgb.size(), stdout) == rgb.size() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0][0] != '-') {
        write_examples(args[0]);
        return 0;
    }
    if (args.size() >= 2 && args.size() <= 3 && args[0] == "--bench") {
        int sets = args.size() == 3 ? std::atoi(args[2].c_str()) : 2;
        if (sets >= 1 && sets <= bench_sets_max) {
            write_bench_corpus(args[1], sets);
            return 0;
        }
    }
    if (args.size() == 5 && args[0] == "--scale") {
        int width = std::atoi(args[2].c_str()), height = std::atoi(args[3].c_str());
        int images = std::atoi(args[4].c_str());
        if (width >= 1 && width <= 1024 && height >= 1 && height <= 512 && images >= 1) {
            write_scale_corpus(args[1], (uint16_t)width, (uint16_t)height, images);
            return 0;
        }
    }
    if (args.size() == 2 && args[0] == "--fuzz-seeds") {
        write_fuzz_seeds(args[1]);
        return 0;
    }
    if (args.size() >= 2 && args.size() <= 3 && args[0] == "--rgb")
        return write_rgb(args[1], args.size() == 3 && args[2] == "stretched");
    std::fprintf(stderr,
                 "usage: pacgen OUTDIR | --bench OUTDIR [SETS of 1 to 936] | --scale OUTDIR W H N |"
                 " --fuzz-seeds OUTDIR |"
                 " --rgb TIM [stretched]\n");
    return 2;
}
