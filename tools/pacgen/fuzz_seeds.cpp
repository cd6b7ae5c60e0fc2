#include "pacgen/fuzz_seeds.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "support/pac_builder.h"
#include "support/patterns.h"

using namespace fixture;

namespace {

// Small images keep every fuzz input quick to run and the kept corpus small.
const struct {
    Pattern pattern;
    PixelMode mode;
    uint16_t width, height;
} seed_images[] = {
    {Pattern::gradient, PixelMode::direct15, 6, 4},
    {Pattern::colour_bars, PixelMode::clut8, 10, 3},
    {Pattern::rings, PixelMode::clut4, 12, 5},
};

void write_seed(const std::string& path, uint8_t first, const Bytes& rest) {
    Bytes seed(1 + rest.size(), first);
    std::copy(rest.begin(), rest.end(), seed.begin() + 1);
    write_file(path, seed);
}

void write_tim_seeds(const std::string& dir) {
    std::filesystem::create_directories(dir);
    for (const auto& s : seed_images)
        for (uint8_t options : {0, 1, 2}) {
            char name[32];
            std::snprintf(name, sizeof name, "/seed-%s-%d", mode_name(s.mode), options);
            write_seed(dir + name, options, pattern_tim(s.pattern, s.mode, s.width, s.height));
        }
}

// One seed per size row and choice: byte 0 is the row plus 17 times the choice.
void write_archive_seeds(const std::string& dir, int choices) {
    std::filesystem::create_directories(dir);
    const std::vector<SizeRow>& rows = size_rows();
    for (size_t r = 0; r < rows.size(); ++r) {
        std::vector<Bytes> images;
        for (int i = 0; i < rows[r].count; ++i) {
            const auto& s = seed_images[(r + i) % 3];
            images.push_back(pattern_tim(s.pattern, s.mode, s.width, s.height));
        }
        Bytes archive = build_pac_unpadded(rows[r].layout, images);
        // The target places the content of a single-image archive behind its skipped part.
        if (rows[r].layout == Layout::single_image)
            archive.erase(archive.begin(), archive.begin() + 54916);
        for (int choice = 0; choice < choices; ++choice) {
            char name[32];
            std::snprintf(name, sizeof name, "/seed-%04X-%d", rows[r].size_low, choice);
            write_seed(dir + name, (uint8_t)(r + rows.size() * choice), archive);
        }
    }
}

}  // namespace

void write_fuzz_seeds(const std::string& dir) {
    write_tim_seeds(dir + "/tim");
    write_archive_seeds(dir + "/archive", 2);  // with and without expanded memory
    write_archive_seeds(dir + "/show", 3);     // the three screens
}
