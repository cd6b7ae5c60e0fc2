// Fuzz target: an archive of a chosen size row from arbitrary bytes (see archive_input.h),
// walked end to end by the program on the simulated machine: paclook -c GAME.PAC, with
// expanded memory when byte 0 / 17 is even, without when it is odd.
// Every file the run leaves must be one of the archive's output names and a finished BMP;
// the run again with --png --alpha --palettes must give the same images as PNG files.
#include "archive_input.h"
#include "machines.h"
#include "scratch.h"

namespace {

constexpr int64_t disk_bytes = 1024 * 1024;
constexpr uint32_t ems_pages = 8;  // 128 KiB: every archive made here fits

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ArchiveInput input;
    if (!fuzz::archive_input(data, size, &input)) return 0;
    fuzz::MachineChoice choice{input.choice % 2 == 0 ? ems_pages : 0, disk_bytes};
    sim::RunResult result = fuzz::run_on_archive(input, choice, "-c");
    fuzz::check_conversion(result);
    fuzz::check_png_conversion(fuzz::machine(choice), result);
    return 0;
}
