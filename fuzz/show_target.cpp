// Fuzz target: an archive of a chosen size row from arbitrary bytes (see archive_input.h),
// shown by the program on a PC-98 screen without waiting for keys: paclook -k GAME.PAC.
// byte 0 / 17 picks the screen: % 3 gives the PC-9821's 256-colour mode (0, 1: started in
// 16 or 256 colours) or the accelerator board on a PC-9801 (2).
// The run must end without waiting and write no file.
#include <filesystem>

#include "archive_input.h"
#include "bmp_check.h"
#include "fixture/pac_builder.h"
#include "machines.h"
#include "scratch.h"

namespace {

constexpr uint32_t ems_pages = 8;

fuzz::MachineChoice screen(uint8_t choice) {
    switch (choice % 3) {
    case 0: return {ems_pages, -1, sim::MachineKind::pc9821_16, false};
    case 1: return {ems_pages, -1, sim::MachineKind::pc9821_256, false};
    default: return {ems_pages, -1, sim::MachineKind::pc9801, true};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ArchiveInput input;
    if (!fuzz::archive_input(data, size, &input)) return 0;
    sim::RunResult result = fuzz::run_on_archive(input, screen(input.choice), "-k");
    if (result.end != sim::RunEnd::exited) fuzz::fail("the run waited for a key");
    for (const auto& entry : std::filesystem::directory_iterator(fuzz::scratch().path()))
        if (entry.path().filename() != "GAME.PAC")
            fuzz::fail("unexpected file " + entry.path().filename().string());
    return 0;
}
