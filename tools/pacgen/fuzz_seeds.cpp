#include "pacgen/fuzz_seeds.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "fixture/bmp_expect.h"
#include "fixture/fuzz_first_byte.h"
#include "fixture/pac_builder.h"
#include "fixture/patterns.h"
#include "fixture/sparse_archive.h"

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

// The small images of size row r, taken from the seed images in turn.
std::vector<Bytes> row_images(size_t r, int count) {
    std::vector<Bytes> images;
    for (int i = 0; i < count; ++i) {
        const auto& s = seed_images[(r + (size_t)i) % 3];
        images.push_back(pattern_tim(s.pattern, s.mode, s.width, s.height));
    }
    return images;
}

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

// The row's archive of the images from the first byte its walker reads: the targets place
// it behind the part the walker skips.
Bytes archive_from_first_read(const SizeRow& row, const std::vector<Bytes>& images) {
    Bytes archive = build_pac_unpadded(row.layout, images);
    archive.erase(archive.begin(), archive.begin() + (long)first_read_at(row.layout));
    return archive;
}

// One seed per size row and choice: byte 0 is the row plus 17 times the choice.
void write_archive_seeds(const std::string& dir, int choices) {
    std::filesystem::create_directories(dir);
    const std::vector<SizeRow>& rows = size_rows();
    for (size_t r = 0; r < rows.size(); ++r) {
        Bytes archive = archive_from_first_read(rows[r], row_images(r, rows[r].count));
        for (int choice = 0; choice < choices; ++choice) {
            char name[32];
            std::snprintf(name, sizeof name, "/seed-%04X-%d", rows[r].size_low, choice);
            write_seed(dir + name, first_byte(r, choice), archive);
        }
    }
}

// Per size row: the archive as it is; its images held mapped (behind 1 MiB in an archive of
// 2 MiB); and, but for the single-image layout, its images on both sides of 2 GiB, the one
// across it cut there, in an archive of a little over 2 GiB.
void write_sparse_seeds(const std::string& dir) {
    std::filesystem::create_directories(dir);
    const std::vector<SizeRow>& rows = size_rows();
    for (size_t r = 0; r < rows.size(); ++r) {
        std::vector<Bytes> images = row_images(r, rows[r].count);
        SparseArchive plain;
        plain.first = first_byte(r, 0);
        Bytes archive = build_pac_unpadded(rows[r].layout, images);
        // The single-image layout reads nothing before its image: no block need hold that.
        size_t skipped = first_read_at(rows[r].layout);
        plain.blocks = {{skipped, Bytes(archive.begin() + (long)skipped, archive.end())}};
        const struct {
            const char* what;
            uint16_t longer;
            uint32_t first_at, step;
        } placements[] = {{"mapped", 31, 0x100000, 0x1000}, {"2gib", 32768, 0x7FFFFFC0, 0x20}};
        std::vector<SparseArchive> seeds = {plain};
        std::vector<const char*> names = {"plain"};
        for (const auto& p : placements) {
            if (rows[r].layout == Layout::single_image) break;
            SparseArchive moved;
            moved.first = first_byte(r, 0);
            moved.longer = p.longer;
            std::vector<uint32_t> at;
            for (size_t i = 0; i < images.size(); ++i) {
                at.push_back(p.first_at + (uint32_t)i * p.step);
                moved.blocks.push_back({at.back(), images[i]});
            }
            moved.blocks.insert(moved.blocks.begin(), {0, build_directory(rows[r].layout, at)});
            seeds.push_back(moved);
            names.push_back(p.what);
        }
        for (size_t i = 0; i < seeds.size(); ++i) {
            char name[48];
            std::snprintf(name, sizeof name, "/seed-%04X-%s", rows[r].size_low, names[i]);
            write_file(dir + name, encode_sparse(seeds[i]));
        }
    }
}

// Per size row, its first two images each as paclook writes it, behind the archive and the
// bytes that say which image and how long the archive is; plain and with --palette.
void write_put_seeds(const std::string& dir) {
    std::filesystem::create_directories(dir);
    const std::vector<SizeRow>& rows = size_rows();
    for (size_t r = 0; r < rows.size(); ++r) {
        std::vector<Bytes> images = row_images(r, rows[r].count);
        Bytes archive = archive_from_first_read(rows[r], images);
        std::vector<uint8_t> palette;
        for (size_t i = 0; i < images.size() && i < 2; ++i) {
            bool stretched =
                rows[r].layout == Layout::offset_table_stretched && (u32_at(images[i], 4) & 8) == 0;
            Bytes bmp = expected_bmp(images[i], &palette, stretched);
            Bytes rest = {(uint8_t)i, (uint8_t)(archive.size() & 0xFF),
                          (uint8_t)(archive.size() >> 8)};
            rest.insert(rest.end(), archive.begin(), archive.end());
            rest.insert(rest.end(), bmp.begin(), bmp.end());
            for (int choice : {0, 1}) {
                char name[32];
                std::snprintf(name, sizeof name, "/seed-%04X-%zu-%d", rows[r].size_low, i, choice);
                write_seed(dir + name, first_byte(r, choice), rest);
            }
        }
    }
}

}  // namespace

void write_fuzz_seeds(const std::string& dir) {
    write_tim_seeds(dir + "/tim");
    write_archive_seeds(dir + "/archive", 2);  // with and without expanded memory
    write_archive_seeds(dir + "/show", 3);     // the three screens
    write_sparse_seeds(dir + "/sparse");
    write_put_seeds(dir + "/put");
}
