#include "archive_input.h"

#include <algorithm>

#include "scratch.h"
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

sim::RunResult run_on_archive(const ArchiveInput& input, const MachineChoice& choice,
                              const std::string& option) {
    const Scratch& dir = scratch();
    dir.clear();
    fixture::write_file(dir / "GAME.PAC", input.archive);
    sim::Machine& m = machine(choice);
    sim::RunResult result = m.run({option, "GAME.PAC"});
    check_ems_released(m);
    return result;
}

}  // namespace fuzz
