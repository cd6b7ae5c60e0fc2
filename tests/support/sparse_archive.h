// An archive of up to 4 GiB that is mostly holes: a few blocks of bytes at chosen offsets,
// zeros elsewhere. Fuzz inputs stand for one (see fuzz/sparse_target.cpp):
//   byte 0      the size row (byte % 17) and a choice left to the target (byte / 17)
//   bytes 1-2   u16 n: the archive is n x 65,536 bytes longer than the row's smallest size
//   then        blocks, each a u32 offset, a u16 length and that many bytes (the last one
//               takes what is left); a block is cut at the archive's end
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/pac_builder.h"

namespace fixture {

struct SparseArchive {
    uint8_t first = 0;  // byte 0
    uint16_t longer = 0;
    std::vector<Block> blocks;
};

// The smallest archive size that a row takes: its size, or for the single-image layout
// the first such size that reaches behind the skipped part.
uint64_t smallest_size(const SizeRow& row);
// The row that byte 0 picks and the archive's size.
const SizeRow& sparse_row(const SparseArchive& archive);
uint64_t sparse_size(const SparseArchive& archive);

Bytes encode_sparse(const SparseArchive& archive);
// False for an input too short to name a size.
bool decode_sparse(const uint8_t* data, size_t size, SparseArchive* archive);

}  // namespace fixture
