// Fuzz target: arbitrary bytes as one TIM file, read and written as converter mode does.
//   byte 0   options: bit 0 the stretched reader (4, 7), bit 1 no expanded memory
//   rest     the TIM file
// A finished BMP must be well-formed, and, where the reference can work it out (a TIM whose
// every byte is present), exactly the reference's bytes.
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "archive/ef_stream.h"
#include "bmp_check.h"
#include "driver/driver_state.h"
#include "image/tim_reader.h"
#include "platform/sim/machine.h"
#include "scratch.h"
#include "support/bmp_expect.h"
#include "support/pac_builder.h"

using fixture::Bytes;

namespace {

// Room for the largest image whole (1024 x 896 stretched lines of 3 bytes) is not needed to
// test the writers; a smaller disk keeps huge declared images fast, and fills up now and then.
constexpr int64_t disk_bytes = 512 * 1024;
constexpr uint32_t ems_pages = 16;

void convert_one(bool stretched) {
    driver.convert_only = 1;
    driver.wait_key = 0;
    std::strcpy(driver.out_path, "T.bmp");
    Stream* input = ef_open("T.TIM", "rb-");
    if (!input) fuzz::fail("the input file cannot be opened");
    if (stretched)
        tim_read_stretched(input, 4, 7);
    else
        tim_read(input);
    ef_close(input);
}

// The reference's BMP, or nothing when the TIM is not one it works out.
bool reference_bmp(const Bytes& tim, bool stretched, Bytes* bmp) {
    std::vector<uint8_t> palette;
    try {
        *bmp = fixture::expected_bmp(tim, &palette, stretched);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void check_output(const fuzz::Scratch& dir, const Bytes& tim, bool stretched,
                  const sim::RunResult& result) {
    if (result.end != sim::RunEnd::exited) fuzz::fail("the conversion waited for a key");
    if (!std::filesystem::exists(dir / "T.bmp")) return;
    if (fuzz::ended_by_full_disk(result.console)) return;
    if (!result.console.empty()) fuzz::fail("unexpected console output");
    Bytes written = fixture::read_file(dir / "T.bmp");
    fuzz::check_bmp_complete(written, "T.bmp");
    Bytes expected;
    if (reference_bmp(tim, stretched, &expected) && written != expected)
        fuzz::fail("T.bmp differs from the reference");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    bool stretched = data[0] & 1, no_ems = data[0] & 2;
    Bytes tim(data + 1, data + size);
    const fuzz::Scratch& dir = fuzz::scratch();
    dir.clear();
    fixture::write_file(dir / "T.TIM", tim);

    sim::MachineConfig config;
    config.current_dir = dir.path();
    config.ems_pages = no_ems ? 0 : ems_pages;
    config.disk_free = disk_bytes;
    sim::Machine machine(config);
    sim::RunResult result = machine.call([&] { convert_one(stretched); });
    check_output(dir, tim, stretched, result);
    return 0;
}
