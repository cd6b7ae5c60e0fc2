#include "archive_input.h"

#include <algorithm>

#include "support/pac_builder.h"

namespace fuzz {

namespace {

constexpr size_t single_image_at = 54916;

}  // namespace

bool archive_input(const uint8_t* data, size_t size, ArchiveInput* input) {
    if (size < 1) return false;
    const std::vector<fixture::SizeRow>& rows = fixture::size_rows();
    const fixture::SizeRow& row = rows[data[0] % rows.size()];
    input->choice = (uint8_t)(data[0] / rows.size());
    size_t skipped = row.layout == fixture::Layout::single_image ? single_image_at : 0;
    size_t archive_size = row.size_low;
    while (archive_size < skipped) archive_size += 65536;
    input->archive.assign(archive_size, 0);
    size_t length = std::min(size - 1, archive_size - skipped);
    std::copy(data + 1, data + 1 + length, input->archive.begin() + skipped);
    return true;
}

}  // namespace fuzz
