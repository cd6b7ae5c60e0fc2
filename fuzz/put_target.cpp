// Fuzz target: an archive and an edited image, as paclook-put takes them.
//   byte 0   the size row and a choice (fixture/fuzz_first_byte.h): bit 0 --palette,
//            bits 1-2 the palette the name points to
//   byte 1   which of the archive's images the picture goes to
//   2, 3     n, little-endian: the archive's bytes that follow, from the first byte its
//            walker reads, padded with zeros to the smallest size of the row
//   rest     the picture file (BMP or PNG)
// Whatever the picture, nothing may crash, and what paclook-put would write lies inside the
// archive (its size unchanged) and inside the bytes of the image it goes to: its pixel rows
// and its palette's CLUT entries.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "archive_images.h"
#include "fixture/fuzz_first_byte.h"
#include "fixture/pac_builder.h"
#include "picture_file.h"
#include "platform/posix/ems_pool.h"
#include "tim_inverse.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "put target: %s\n", what);
    std::abort();
}

// The process's folder for the two files, made on first use.
const std::string& folder() {
    static std::string path = [] {
        static EmsPool pool(64);
        ems_pool_install(&pool);
        char name[] = "/tmp/paclook-put-fuzz-XXXXXX";
        if (!mkdtemp(name)) fail("no temporary folder");
        return std::string(name);
    }();
    return path;
}

bool inside(int64_t at, int64_t length, int64_t from, int64_t to) {
    return at >= from && at + length <= to;
}

// A patch in the image's pixel rows or its palette's entries, and in the archive.
void check_patch(const put::Patch& patch, const TimPlace& place, int palette, size_t size) {
    int64_t length = (int64_t)patch.bytes.size();
    if (!inside(patch.at, length, 0, (int64_t)size)) fail("a write beyond the archive");
    int64_t pixels_end =
        place.pixels_at + (int64_t)tim_row_bytes(*place.format, place.width) * place.height;
    int64_t entries = place.format->palette_entries;
    int64_t palette_at = place.clut_at + 2 * entries * palette;
    bool in_pixels = inside(patch.at, length, place.pixels_at, pixels_end);
    bool in_palette = entries > 0 && inside(patch.at, length, palette_at, palette_at + 2 * entries);
    if (!in_pixels && !in_palette) fail("a write beyond the image's bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const fixture::SizeRow& row = fixture::row_of_first_byte(data[0]);
    uint8_t choice = fixture::choice_of_first_byte(data[0]);
    size_t skipped = fixture::first_read_at(row.layout);
    fixture::Bytes archive((size_t)fixture::smallest_size(row), 0);
    size_t length =
        std::min<size_t>({(size_t)(data[2] | data[3] << 8), size - 4, archive.size() - skipped});
    std::copy(data + 4, data + 4 + length, archive.begin() + (long)skipped);
    std::string archive_path = folder() + "/GAME.PAC", picture_path = folder() + "/EDIT";
    fixture::write_file(archive_path, archive);
    fixture::write_file(picture_path, fixture::Bytes(data + 4 + length, data + size));

    std::vector<put::ArchiveImage> images;
    if (!put::archive_images(archive_path, &images)) fail("a row's archive not recognised");
    if (images.empty()) return 0;
    const put::ArchiveImage& image = images[data[1] % images.size()];
    if (image.found != 1) return 0;
    put::Picture picture;
    if (!put::read_picture(picture_path, &picture).empty()) return 0;
    int palette = (choice >> 1) & 3;
    put::PutResult result =
        put::put_picture({&archive, &image, &picture, palette, (choice & 1) != 0});
    if (!result.refusal.empty()) return 0;
    for (const put::Patch& patch : result.patches)
        check_patch(patch, image.place, palette, archive.size());
    return 0;
}
