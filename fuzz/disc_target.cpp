// Fuzz target: the disc reader over arbitrary volumes and CUE sheets. Byte 0 chooses what
// the rest is: the user data of sectors 16 on (the volume descriptors, directories and
// files) wrapped in the sector form byte 0 % 4 names (2048, Mode 1, Mode 2 Form 1, 2336)
// and opened alone, behind a CUE sheet when bit 2 is set; or, when bit 3 is set, a CUE
// sheet in front of a small volume. Whatever opens, every file is read to its end.
#include <cstring>
#include <stdexcept>

#include "fixture/disc_builder.h"
#include "platform/disc/disc_image.h"
#include "scratch.h"

namespace {

constexpr size_t files_read_max = 64;  // enough to reach every kind of record

const char* track_type(uint8_t choice) {
    static const char* types[] = {"MODE1/2048", "MODE1/2352", "MODE2/2352", "MODE2/2336"};
    return types[choice % 4];
}

fixture::Bytes wrapped(const fixture::Bytes& iso, uint8_t choice) {
    switch (choice % 4) {
    case 0: return iso;
    case 1: return fixture::raw_sectors(iso, fixture::RawForm::mode1_2352);
    case 2: return fixture::raw_sectors(iso, fixture::RawForm::mode2_form1_2352);
    default: return fixture::raw_sectors(iso, fixture::RawForm::mode2_form1_2336);
    }
}

void read_every_file(const DiscImage& disc) {
    size_t read = 0;
    for (const DiscDirectory& d : disc.tree().directories)
        for (const DiscEntry& e : d.entries) {
            if (e.directory || read++ == files_read_max) continue;
            fixture::Bytes bytes(e.bytes);
            disc.read_file(e, bytes.data());
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const fuzz::Scratch& dir = fuzz::scratch();
    dir.clear();
    uint8_t choice = data[0];
    fixture::Bytes iso(16 * 2048, 0);
    std::string sheet = std::string("FILE \"GAME.BIN\" BINARY\n  TRACK 01 ") + track_type(choice) +
                        "\n    INDEX 01 00:00:00\n";
    if (choice & 8)
        sheet.assign((const char*)data + 1, size - 1);
    else
        iso.insert(iso.end(), data + 1, data + size);
    fixture::write_file(dir / "GAME.BIN", wrapped(iso, choice));
    fixture::write_file(dir / "GAME.CUE", fixture::Bytes(sheet.begin(), sheet.end()));
    DiscImage disc;
    if (disc.open(dir / ((choice & 12) ? "GAME.CUE" : "GAME.BIN")).empty()) read_every_file(disc);
    return 0;
}
