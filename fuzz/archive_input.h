// The archive that a fuzz input stands for:
//   byte 0   the size row and a choice left to the target (fixture/fuzz_first_byte.h)
//   rest     the archive from the first byte its walker reads (fixture::first_read_at:
//            behind the skipped part for the single-image layout, 0 for the others), cut or
//            padded with zeros to the smallest size of the row that holds that much
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "fixture/tim_builder.h"
#include "machines.h"

namespace fuzz {

struct ArchiveInput {
    fixture::Bytes archive;
    uint8_t choice;  // byte 0 / 17
};

// False for an empty input.
bool archive_input(const uint8_t* data, size_t size, ArchiveInput* input);

// Runs paclook OPTION GAME.PAC on the machine of the choice, the archive alone in the
// emptied scratch folder; a handle of expanded memory left allocated stops the process.
sim::RunResult run_on_archive(const ArchiveInput& input, const MachineChoice& choice,
                              const std::string& option);

// A conversion of GAME.PAC ended without waiting, and every file it left in the scratch
// folder is one of the archive's output names and a finished BMP (the last one may be cut
// short where the disk was full).
void check_conversion(const sim::RunResult& result);

// The same conversion again with PNG files, alpha and every palette (--png --alpha
// --palettes): every BMP the first left has its PNG of the same pixels (but one without
// pixels, which a PNG cannot hold), and every file is one of the names, -pK ones included,
// and a PNG that libpng reads. Not where a full disk cut either run short.
void check_png_conversion(sim::Machine& machine, const sim::RunResult& bmp_result);

// A PNG that libpng reads and, where a BMP is given, of the BMP's pixels.
void check_png_of(const fixture::Bytes& png, const fixture::Bytes* bmp, const std::string& name);

}  // namespace fuzz
