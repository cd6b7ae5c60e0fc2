// Fuzz target: an archive of a chosen size row from arbitrary bytes, walked end to end by
// the program on the simulated machine (paclook -c GAME.PAC).
//   byte 0   row of the size table (byte % 17); (byte / 17) odd: no expanded memory
//   rest     the archive from the first byte its walker reads (offset 54,916 for the
//            single-image layout, 0 for the others), cut or padded with zeros to the
//            smallest size of the row that holds that much
// Every file the run leaves must be one of the archive's output names and a finished BMP.
#include <algorithm>
#include <filesystem>
#include <regex>

#include "bmp_check.h"
#include "machines.h"
#include "scratch.h"
#include "support/pac_builder.h"

using fixture::Bytes;

namespace {

constexpr int64_t disk_bytes = 1024 * 1024;
constexpr uint32_t ems_pages = 8;  // 128 KiB: every archive made here fits
constexpr size_t single_image_at = 54916;

Bytes archive_of(const fixture::SizeRow& row, const uint8_t* content, size_t length) {
    size_t skipped = row.layout == fixture::Layout::single_image ? single_image_at : 0;
    size_t size = row.size_low;
    while (size < skipped) size += 65536;
    Bytes archive(size, 0);
    std::copy(content, content + std::min(length, size - skipped), archive.begin() + skipped);
    return archive;
}

void check_outputs(const fuzz::Scratch& dir, const sim::RunResult& result) {
    if (result.end != sim::RunEnd::exited) fuzz::fail("the conversion waited for a key");
    static const std::regex output_name("GAME(\\d\\d)?\\.bmp");
    bool cut_short = fuzz::ended_by_full_disk(result.console);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        std::string name = entry.path().filename().string();
        if (name == "GAME.PAC") continue;
        if (!std::regex_match(name, output_name)) fuzz::fail("unexpected file " + name);
        if (!cut_short) fuzz::check_bmp_complete(fixture::read_file(entry.path().string()), name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::vector<fixture::SizeRow>& rows = fixture::size_rows();
    const fixture::SizeRow& row = rows[data[0] % rows.size()];
    bool no_ems = (data[0] / rows.size()) % 2 == 1;
    const fuzz::Scratch& dir = fuzz::scratch();
    dir.clear();
    fixture::write_file(dir / "GAME.PAC", archive_of(row, data + 1, size - 1));

    sim::Machine& machine = fuzz::machine(!no_ems, ems_pages, disk_bytes);
    sim::RunResult result = machine.run({"-c", "GAME.PAC"});
    fuzz::check_ems_released(machine);
    check_outputs(dir, result);
    return 0;
}
