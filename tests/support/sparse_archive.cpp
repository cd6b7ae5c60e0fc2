#include "support/sparse_archive.h"

#include <algorithm>

namespace fixture {

namespace {

constexpr size_t max_blocks = 8;
constexpr uint64_t single_image_at = 54916;

}  // namespace

uint64_t smallest_size(const SizeRow& row) {
    uint64_t size = row.size_low;
    if (row.layout == Layout::single_image)
        while (size < single_image_at) size += 65536;
    return size;
}

const SizeRow& sparse_row(const SparseArchive& archive) {
    return size_rows()[archive.first % size_rows().size()];
}

uint64_t sparse_size(const SparseArchive& archive) {
    return smallest_size(sparse_row(archive)) + (uint64_t)archive.longer * 65536;
}

Bytes encode_sparse(const SparseArchive& archive) {
    Bytes out = {archive.first, (uint8_t)archive.longer, (uint8_t)(archive.longer >> 8)};
    for (const Block& b : archive.blocks) {
        for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(b.offset >> (8 * i)));
        out.push_back((uint8_t)b.bytes.size());
        out.push_back((uint8_t)(b.bytes.size() >> 8));
        out.insert(out.end(), b.bytes.begin(), b.bytes.end());
    }
    return out;
}

bool decode_sparse(const uint8_t* data, size_t size, SparseArchive* archive) {
    if (size < 3) return false;
    archive->first = data[0];
    archive->longer = (uint16_t)(data[1] | data[2] << 8);
    archive->blocks.clear();
    for (size_t at = 3; at + 6 <= size && archive->blocks.size() < max_blocks;) {
        uint64_t offset = (uint64_t)data[at] | (uint64_t)data[at + 1] << 8 |
                          (uint64_t)data[at + 2] << 16 | (uint64_t)data[at + 3] << 24;
        size_t length = std::min<size_t>(data[at + 4] | data[at + 5] << 8, size - at - 6);
        at += 6;
        archive->blocks.push_back({offset, Bytes(data + at, data + at + length)});
        at += length;
    }
    return true;
}

}  // namespace fixture
