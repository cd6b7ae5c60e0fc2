// Offset table: 4 bytes not read, then one unsigned 32-bit offset per image; each image's
// TIM begins 24 bytes behind its offset.
#include "archive/walkers.h"

#include "archive/ef_stream.h"
#include "archive/open_archive.h"
#include "image/output_name.h"
#include "image/tim_reader.h"
#include "shared/bytes.h"

enum : int16_t { max_entries = 3, header_skip = 24 };

namespace {

enum class Stretch { none, seven_fourths };

void walk_entries(const char* path, int16_t count, Stretch stretch) {
    if (count > max_entries) count = max_entries;
    Stream* stream = open_archive_or_abort(path);
    // A short file leaves entries that point nowhere.
    uint8_t entries[max_entries * 4];
    for (uint8_t& b : entries) b = 0xFF;
    if (ef_seek(stream, 4, 0) == 0) ef_read(entries, 4, (uint16_t)count, stream);

    for (int16_t i = 0; i < count; ++i) {
        if (count != 1) output_name(i);
        // A 32-bit sum: FFFFFFFFh wraps to 23 like any other entry would. Past 2 GiB
        // there is nothing to seek to.
        uint32_t image_at = read_u32(entries + i * 4) + header_skip;
        if (image_at > 0x7FFFFFFFu || ef_seek(stream, (int32_t)image_at, 0) != 0) continue;
        if (stretch == Stretch::seven_fourths)
            tim_read_stretched(stream, 4, 7);
        else
            tim_read(stream);
    }
    ef_close(stream);
}

}  // namespace

void walk_offset_table(const char* path, int16_t count) { walk_entries(path, count, Stretch::none); }

void walk_offset_table_stretched(const char* path, int16_t count) {
    walk_entries(path, count, Stretch::seven_fourths);
}
