#include "archive_input.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "bmp_check.h"
#include "fixture/fuzz_first_byte.h"
#include "fixture/pac_builder.h"
#include "scratch.h"

namespace fuzz {

namespace {

// GAME.bmp, or GAME00.bmp to GAME99.bmp.
bool output_name(const std::string& name) {
    if (name == "GAME.bmp") return true;
    return name.size() == 10 && name.compare(0, 4, "GAME") == 0 &&
           std::isdigit((unsigned char)name[4]) && std::isdigit((unsigned char)name[5]) &&
           name.compare(6, 4, ".bmp") == 0;
}

}  // namespace

bool archive_input(const uint8_t* data, size_t size, ArchiveInput* input) {
    if (size < 1) return false;
    const fixture::SizeRow& row = fixture::row_of_first_byte(data[0]);
    input->choice = fixture::choice_of_first_byte(data[0]);
    size_t skipped = fixture::first_read_at(row.layout);
    size_t archive_size = (size_t)fixture::smallest_size(row);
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

void check_conversion(const sim::RunResult& result) {
    if (result.end != sim::RunEnd::exited) fail("the conversion waited for a key");
    bool cut_short = ended_by_full_disk(result.console);
    for (const auto& entry : std::filesystem::directory_iterator(scratch().path())) {
        std::string name = entry.path().filename().string();
        if (name == "GAME.PAC") continue;
        if (!output_name(name)) fail("unexpected file " + name);
        if (!cut_short) check_bmp_complete(fixture::read_file(entry.path().string()), name);
    }
}

}  // namespace fuzz
