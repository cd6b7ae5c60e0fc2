// Fuzz target: arbitrary bytes as one TIM file, read and written as converter mode does.
//   byte 0   options: bit 0 the stretched reader (4, 7), bit 1 no expanded memory
//   rest     the TIM file
// A finished BMP must be well-formed and exactly the reference's bytes for the TIM, cut
// files included; the TIM again with --png --alpha --palettes must give its pixels as PNG.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "archive_input.h"
#include "bmp_check.h"
#include "fixture/bmp_expect.h"
#include "fixture/bmp_header.h"
#include "fixture/pac_builder.h"
#include "image/output_name.h"
#include "image/tim_reader.h"
#include "machines.h"
#include "platform/posix/pictures_posix.h"
#include "scratch.h"
#include "shared/program_state.h"
#include "stream/ef_stream.h"

using fixture::Bytes;
using fixture::u16_at;
using fixture::u32_at;

namespace {

// Room for the largest image whole (1024 x 896 stretched lines of 3 bytes) is not needed to
// test the writers; a smaller disk keeps huge declared images fast, and fills up now and then.
constexpr int64_t disk_bytes = 512 * 1024;
constexpr uint32_t ems_pages = 16;

void convert_one(bool stretched) {
    program.convert_only = 1;
    program.wait_key = 0;
    // T.bmp (or T.png) in the current folder, named as an archive's one image is.
    std::strcpy(program.out_path, ".\\");
    std::strcpy(program.src_name, "T");
    output_name(-1);
    Stream* input = ef_open("T.TIM", "rb-");
    if (!input) fuzz::fail("the input file cannot be opened");
    if (stretched)
        tim_read_stretched(input, 4, 7);
    else
        tim_read(input);
    ef_close(input);
}

// The TIM with zero bytes behind it, as far as its header says the image goes: what the
// program reads from a cut file (missing rows are zero bytes, missing CLUT entries black).
// False when the reference cannot work it out: another mode, or an image far beyond the
// file, whose offsets the program takes in 32 bits and the reference does not.
bool completed_for_reference(Bytes tim, Bytes* completed) {
    constexpr size_t far = 4 << 20;
    fixture::PixelMode mode;
    if (tim.size() < 20 || !fixture::pixel_mode_of(u32_at(tim, 4), &mode)) return false;
    size_t end;
    if (mode == fixture::PixelMode::direct15) {
        end = 20 + 2 * (size_t)u16_at(tim, 16) * u16_at(tim, 18);
    } else {
        size_t image = 8 + (size_t)u32_at(tim, 8);
        if (image > far) return false;
        size_t clut_end = 20 + 2 * (size_t)fixture::clut_colours(mode);
        if (tim.size() < std::max(clut_end, image + 12))
            tim.resize(std::max(clut_end, image + 12), 0);
        size_t row =
            2 * (size_t)u16_at(tim, image + 8);  // bytes: the width word counts 16-bit units
        end = image + 12 + row * u16_at(tim, image + 10);
    }
    if (end > far) return false;
    if (tim.size() < end) tim.resize(end, 0);
    *completed = std::move(tim);
    return true;
}

// A CLUT entry cut in half by the end of the file is missing, so black, although its one
// byte may still serve as pixel data.
void blacken_cut_clut_entry(const Bytes& tim, Bytes* bmp) {
    fixture::PixelMode mode;
    if (!fixture::pixel_mode_of(u32_at(tim, 4), &mode) || mode == fixture::PixelMode::direct15)
        return;
    size_t colours = (size_t)fixture::clut_colours(mode);
    if (tim.size() % 2 == 0 || tim.size() >= 20 + 2 * colours) return;
    size_t entry = (tim.size() - 20) / 2;
    std::fill_n(bmp->begin() + (long)(fixture::bmp_headers_size + 4 * entry), 4, 0);
}

// The reference's BMP, or nothing when the TIM is not one it works out.
bool reference_bmp(const Bytes& tim, bool stretched, Bytes* bmp) {
    Bytes completed;
    if (!completed_for_reference(tim, &completed)) return false;
    std::vector<uint8_t> palette;
    try {
        *bmp = fixture::expected_bmp(completed, &palette, stretched);
    } catch (const std::exception&) {
        return false;
    }
    blacken_cut_clut_entry(tim, bmp);
    return true;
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

// The same TIM again with --png --alpha --palettes: where the BMP has pixels, T.png holds
// them, and every palette's file is a PNG that libpng reads.
void check_png_pass(const fuzz::Scratch& dir, sim::Machine& machine, bool stretched,
                    const sim::RunResult& bmp_result) {
    if (!std::filesystem::exists(dir / "T.bmp") || fuzz::ended_by_full_disk(bmp_result.console))
        return;
    Bytes bmp = fixture::read_file(dir / "T.bmp");
    PictureForm form;
    form.png = form.alpha = form.every_palette = true;
    pictures_use(form);
    sim::RunResult result = machine.call([&] { convert_one(stretched); });
    pictures_use(PictureForm{});
    fuzz::check_ems_released(machine);
    if (result.end != sim::RunEnd::exited) fuzz::fail("the PNG conversion waited for a key");
    if (fuzz::ended_by_full_disk(result.console)) return;
    bool pixels = u32_at(bmp, 18) > 0 && u32_at(bmp, 22) > 0;
    if (pixels != std::filesystem::exists(dir / "T.png")) fuzz::fail("T.png differs from T.bmp");
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        std::string name = entry.path().filename().string();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
            fuzz::check_png_of(fixture::read_file(entry.path().string()),
                               name == "T.png" ? &bmp : nullptr, name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    bool stretched = data[0] & 1, no_ems = data[0] & 2;
    Bytes tim(data + 1, data + size);
    const fuzz::Scratch& dir = fuzz::scratch();
    dir.clear();
    fixture::write_file(dir / "T.TIM", tim);

    sim::Machine& machine = fuzz::machine({no_ems ? 0 : ems_pages, disk_bytes});
    sim::RunResult result = machine.call([&] { convert_one(stretched); });
    fuzz::check_ems_released(machine);
    check_output(dir, tim, stretched, result);
    check_png_pass(dir, machine, stretched, result);
    return 0;
}
