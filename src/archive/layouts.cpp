// The three layouts (offsets in bytes from the start of the file, numbers little-endian):
//   slot directory   0  26 x u32  absolute offset of each slot's TIM, FFFFFFFFh when empty
//   offset table     0  u32       not read
//                    4  n x u32   per image an offset; its TIM begins 24 bytes behind it
//   single image     54,916 (D684h): the one TIM; the bytes before it are not read
#include "archive/layouts.h"

#include "image/output_name.h"
#include "image/tim_reader.h"
#include "shared/bytes.h"
#include "shared/exit.h"
#include "shared/messages.h"
#include "stream/ef_stream.h"

namespace {

enum : int16_t { slot_count = 26, offset_table_max_entries = 3, offset_table_header_skip = 24 };
const uint32_t empty_slot = 0xFFFFFFFFu;
const int32_t single_image_offset = 54916;

// The archive's stream in mode "rb-"; an archive that cannot be opened ends the run.
Stream* open_archive_or_abort(const char* path) {
    Stream* stream = ef_open(path, "rb-");
    if (!stream) fail_with(msg_no_input, path, "cannot open");
    return stream;
}

enum class Stretch { none, seven_fourths };

void visit_image(const ImageVisit& visit, Stream* stream, Stretch stretch) {
    if (stretch == Stretch::seven_fourths)
        visit.image(stream, 4, 7);
    else
        visit.image(stream, 1, 1);
}

void walk_offset_entries(const char* path, int16_t count, const ImageVisit& visit,
                         Stretch stretch) {
    if (count > offset_table_max_entries) count = offset_table_max_entries;
    Stream* stream = open_archive_or_abort(path);
    // Room for the largest count in the size table; a short file leaves entries that
    // point nowhere.
    uint8_t entries[offset_table_max_entries * 4];
    for (uint8_t& b : entries) b = 0xFF;
    if (ef_seek(stream, 4, 0) == 0) ef_read(entries, 4, (uint16_t)count, stream);

    for (int16_t i = 0; i < count; ++i) {
        if (count != 1) visit.number(i);
        // A 32-bit sum: FFFFFFFFh wraps to 23 like any other entry would. Past 2 GiB
        // there is nothing to seek to.
        uint32_t image_at = read_u32(entries + i * 4) + offset_table_header_skip;
        if (image_at > 0x7FFFFFFFu || ef_seek(stream, (int32_t)image_at, 0) != 0) continue;
        visit_image(visit, stream, stretch);
    }
    ef_close(stream);
}

// count is the row's image count.
void walk_slot_directory(const char* path, int16_t count, const ImageVisit& visit) {
    Stream* stream = open_archive_or_abort(path);
    // The whole directory; a short file leaves the missing slots empty rather than
    // half-read.
    uint8_t slots[slot_count * 4];
    for (uint8_t& b : slots) b = 0xFF;
    ef_read(slots, 4, slot_count, stream);

    int16_t images_read = 0;
    for (int16_t slot = 0; slot < slot_count && images_read < count; ++slot) {
        uint32_t offset = read_u32(slots + slot * 4);
        if (offset == empty_slot) continue;
        if (count != 1) visit.number(images_read);
        // Offsets beyond 2 GiB cannot be sought: nothing is found there.
        if (offset <= 0x7FFFFFFFu && ef_seek(stream, (int32_t)offset, 0) == 0)
            visit_image(visit, stream, Stretch::none);
        ++images_read;
    }
    ef_close(stream);
}

void walk_offset_table(const char* path, int16_t count, const ImageVisit& visit) {
    walk_offset_entries(path, count, visit, Stretch::none);
}

// As walk_offset_table, each image shown and written 7/4 of its height.
void walk_offset_table_stretched(const char* path, int16_t count, const ImageVisit& visit) {
    walk_offset_entries(path, count, visit, Stretch::seven_fourths);
}

// The single-image layout has no count; its row still carries one, like every row.
void walk_single_image(const char* path, int16_t, const ImageVisit& visit) {
    Stream* stream = open_archive_or_abort(path);
    if (ef_seek(stream, single_image_offset, 0) == 0) visit_image(visit, stream, Stretch::none);
    ef_close(stream);
}

struct SizeRow {
    uint16_t size_low;  // the file size modulo 65,536
    void (*walker)(const char* path, int16_t count, const ImageVisit& visit);
    int16_t count;
};

// The archives carry no signature: the low 16 bits of the size tell them apart.
const SizeRow archive_size_table[] = {
    {0x0848, walk_slot_directory, 3},         {0x2E3C, walk_offset_table, 1},
    {0x2EEC, walk_single_image, 1},           {0x5818, walk_slot_directory, 1},
    {0x5820, walk_slot_directory, 1},         {0x5830, walk_offset_table, 1},
    {0x59A8, walk_slot_directory, 26},        {0x5DE8, walk_offset_table, 2},
    {0x6510, walk_offset_table, 1},           {0x6B6C, walk_slot_directory, 3},
    {0x805C, walk_offset_table_stretched, 2}, {0x8640, walk_slot_directory, 2},
    {0x97D4, walk_offset_table, 3},           {0xB034, walk_slot_directory, 2},
    {0xC030, walk_offset_table_stretched, 1}, {0xC3D4, walk_slot_directory, 13},
    {0xC3F0, walk_offset_table_stretched, 1},
};

// What paclook does at each image: names the output after its number and converts it.
void read_image(Stream* stream, int16_t div, int16_t mul) { tim_read_stretched(stream, div, mul); }

}  // namespace

int16_t walk_archive(const char* path, int32_t size, const ImageVisit& visit) {
    uint16_t size_low = (uint16_t)((uint32_t)size & 0xFFFF);
    for (const SizeRow& row : archive_size_table) {
        if (row.size_low != size_low) continue;
        row.walker(path, row.count, visit);
        return 1;
    }
    return 0;
}

int16_t identify_archive(const char* path, int32_t size) {
    return walk_archive(path, size, ImageVisit{output_name, read_image});
}
