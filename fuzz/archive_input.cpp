#include "archive_input.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "bmp_check.h"
#include "fixture/fuzz_first_byte.h"
#include "fixture/pac_builder.h"
#include "fixture/png_read.h"
#include "platform/posix/pictures_posix.h"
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

// An output name with ".png" for ".bmp", and -pK (K from 1, no leading zero) before it.
bool png_name(const std::string& name, std::string* bmp_name) {
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) return false;
    std::string stem = name.substr(0, name.size() - 4);
    size_t dash = stem.find("-p");
    if (dash != std::string::npos) {
        std::string k = stem.substr(dash + 2);
        if (k.empty() || k[0] == '0' || !std::all_of(k.begin(), k.end(), ::isdigit)) return false;
        stem.resize(dash);
    }
    *bmp_name = stem + ".bmp";
    return output_name(*bmp_name);
}

std::vector<uint8_t> bmp_colour(const fixture::Bytes& bmp, uint32_t x, uint32_t y) {
    uint32_t width = fixture::u32_at(bmp, 18), height = fixture::u32_at(bmp, 22);
    uint32_t bits = fixture::u16_at(bmp, 28);
    size_t stride = (width * bits + 31) / 32 * 4;
    const uint8_t* row = bmp.data() + fixture::u32_at(bmp, 10) + (height - 1 - y) * stride;
    if (bits == 24) return {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
    uint8_t index = bits == 8 ? row[x] : (x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4);
    const uint8_t* entry = bmp.data() + 54 + 4 * index;
    return {entry[2], entry[1], entry[0]};
}

void check_same_pixels(const fixture::Png& png, const fixture::Bytes& bmp,
                       const std::string& name) {
    if (png.width != fixture::u32_at(bmp, 18) || png.height != fixture::u32_at(bmp, 22))
        fail(name + ": not the BMP's size");
    for (uint32_t y = 0; y < png.height; ++y)
        for (uint32_t x = 0; x < png.width; ++x) {
            const uint8_t* at = png.samples.data() + (y * png.width + x) * png.channels;
            std::vector<uint8_t> colour;
            if (png.colour_type == 3)
                colour.assign(png.palette.begin() + 3 * at[0], png.palette.begin() + 3 * at[0] + 3);
            else
                colour.assign(at, at + 3);
            if (colour != bmp_colour(bmp, x, y)) fail(name + ": not the BMP's pixels");
        }
}

std::map<std::string, fixture::Bytes> take_outputs() {
    std::map<std::string, fixture::Bytes> files;
    for (const auto& entry : std::filesystem::directory_iterator(scratch().path())) {
        std::string name = entry.path().filename().string();
        if (name == "GAME.PAC") continue;
        files[name] = fixture::read_file(entry.path().string());
        std::filesystem::remove(entry.path());
    }
    return files;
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

void check_png_conversion(sim::Machine& machine, const sim::RunResult& bmp_result) {
    std::map<std::string, fixture::Bytes> bmps = take_outputs();
    PictureForm form;
    form.png = form.alpha = form.every_palette = true;
    pictures_use(form);
    sim::RunResult result = machine.run({"-c", "GAME.PAC"});
    pictures_use(PictureForm{});
    check_ems_released(machine);
    if (result.end != sim::RunEnd::exited) fail("the PNG conversion waited for a key");
    std::map<std::string, fixture::Bytes> pngs = take_outputs();
    if (ended_by_full_disk(bmp_result.console) || ended_by_full_disk(result.console)) return;
    for (const auto& [name, bytes] : pngs) {
        std::string bmp_name;
        if (!png_name(name, &bmp_name)) fail("unexpected file " + name);
        if (!bmps.count(bmp_name)) fail(name + " has no BMP of its image");
        bool first = name.find("-p") == std::string::npos;
        check_png_of(bytes, first ? &bmps[bmp_name] : nullptr, name);
    }
    for (const auto& [name, bytes] : bmps) {
        bool pixels = fixture::u32_at(bytes, 18) > 0 && fixture::u32_at(bytes, 22) > 0;
        std::string png = name.substr(0, name.size() - 4) + ".png";
        if (pixels != (pngs.count(png) == 1)) fail(name + ": the PNG run differs");
    }
}

void check_png_of(const fixture::Bytes& bytes, const fixture::Bytes* bmp, const std::string& name) {
    fixture::Png png;
    if (!fixture::read_png(bytes, &png)) fail(name + " is no PNG that libpng reads");
    if (bmp) check_same_pixels(png, *bmp, name);
}

}  // namespace fuzz
