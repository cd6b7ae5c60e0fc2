// Fuzz target: a sparse archive of up to 4 GiB from arbitrary bytes (fixture/sparse_archive.h):
// a few blocks at chosen offsets, holes elsewhere, which cost nothing on the memory file
// system. Walked end to end by paclook -c GAME.PAC on the simulated machine, with 64 MiB of
// expanded memory when byte 0 / 17 is even (an archive of 1 MiB and more is then mapped, a
// smaller one read in, a larger one read from the file), without when it is odd.
// Every file the run leaves must be one of the archive's output names and a finished BMP;
// the run again with --png --alpha --palettes must give the same images as PNG files.
#include "archive_input.h"
#include "fixture/fuzz_first_byte.h"
#include "fixture/sparse_archive.h"
#include "machines.h"
#include "scratch.h"

namespace {

constexpr int64_t disk_bytes = 1024 * 1024;
constexpr uint32_t ems_pages = 4096;  // 64 MiB, as the Linux program has

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fixture::SparseArchive archive;
    if (!fixture::decode_sparse(data, size, &archive)) return 0;
    const fuzz::Scratch& dir = fuzz::scratch();
    dir.clear();
    fixture::write_sparse_file(dir / "GAME.PAC", fixture::sparse_size(archive), archive.blocks);
    uint8_t choice = fixture::choice_of_first_byte(archive.first);
    sim::Machine& m = fuzz::machine({choice % 2 == 0 ? ems_pages : 0, disk_bytes});
    sim::RunResult result = m.run({"-c", "GAME.PAC"});
    fuzz::check_ems_released(m);
    fuzz::check_conversion(result);
    fuzz::check_png_conversion(m, result);
    return 0;
}
