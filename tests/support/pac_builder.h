// .pac archives of the three layouts, padded to the size that identifies them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/tim_builder.h"

namespace fixture {

enum class Layout { slot_directory, offset_table, offset_table_stretched, single_image };

struct SizeRow {
    uint16_t size_low;  // the archive's size modulo 65,536
    Layout layout;
    int count;  // images the program reads
};

// The 17 sizes the program knows, in the order of its table.
const std::vector<SizeRow>& size_rows();

// An archive of the layout holding the images, padded with filler to the smallest size
// whose low 16 bits are size_low. For the slot directory, `slots` gives the slot of each
// image (default: slots 0, 1, 2, ...); every other slot is empty (FFFFFFFFh).
Bytes build_pac(Layout layout, uint16_t size_low, const std::vector<Bytes>& images,
                const std::vector<int>& slots = {});

// The same archive before the filler: it ends with its last image.
Bytes build_pac_unpadded(Layout layout, const std::vector<Bytes>& images,
                         const std::vector<int>& slots = {});

// The archive for a row of the table, with its row's number of images.
Bytes build_pac_for_row(const SizeRow& row, const std::vector<Bytes>& images);

void write_file(const std::string& path, const Bytes& bytes);
// A sparse file of size bytes: each block at its offset (cut at the end), zeros elsewhere,
// which take no room on the disk.
struct Block {
    uint64_t offset;
    Bytes bytes;
};
void write_sparse_file(const std::string& path, uint64_t size, const std::vector<Block>& blocks);
Bytes read_file(const std::string& path);

}  // namespace fixture
