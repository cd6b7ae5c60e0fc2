#include "archive/identify_archive.h"

#include "archive/walkers.h"

namespace {

// The single-image layout has no count; its row still carries one, like every row.
void walk_single_image_row(const char* path, int16_t) { walk_single_image(path); }

struct SizeRow {
    uint16_t size_low;  // the file size modulo 65,536
    void (*walker)(const char* path, int16_t count);
    int16_t count;
};

// The archives carry no signature: the low 16 bits of the size tell them apart.
const SizeRow archive_size_table[] = {
    {0x0848, walk_slot_directory, 3},
    {0x2E3C, walk_offset_table, 1},
    {0x2EEC, walk_single_image_row, 1},
    {0x5818, walk_slot_directory, 1},
    {0x5820, walk_slot_directory, 1},
    {0x5830, walk_offset_table, 1},
    {0x59A8, walk_slot_directory, 26},
    {0x5DE8, walk_offset_table, 2},
    {0x6510, walk_offset_table, 1},
    {0x6B6C, walk_slot_directory, 3},
    {0x805C, walk_offset_table_stretched, 2},
    {0x8640, walk_slot_directory, 2},
    {0x97D4, walk_offset_table, 3},
    {0xB034, walk_slot_directory, 2},
    {0xC030, walk_offset_table_stretched, 1},
    {0xC3D4, walk_slot_directory, 13},
    {0xC3F0, walk_offset_table_stretched, 1},
};

}  // namespace

int16_t identify_archive(const char* path, int32_t size) {
    uint16_t size_low = (uint16_t)((uint32_t)size & 0xFFFF);
    for (const SizeRow& row : archive_size_table) {
        if (row.size_low != size_low) continue;
        row.walker(path, row.count);
        return 1;
    }
    return 0;
}
