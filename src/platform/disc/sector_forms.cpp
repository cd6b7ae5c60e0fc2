/*
 * Gives the size and layout of each sector form and works out which one a file's sectors have.
 * Detection tries raw sectors first, where the sync pattern and mode byte of sector 16 name the
 * form, then the two forms without sync, by looking where "CD001" would fall. A form is accepted
 * only once that identifier has been found.
 */
#include "platform/disc/sector_forms.h"

#include <cstring>

#include "platform/disc/disc_read.h"

uint32_t sector_bytes(SectorForm form) {
    switch (form) {
    case SectorForm::user_2048: return 2048;
    case SectorForm::mode2_2336: return 2336;
    default: return 2352;
    }
}

uint32_t user_data_offset(SectorForm form) {
    switch (form) {
    case SectorForm::user_2048: return 0;
    case SectorForm::mode1_2352: return 16;
    // 12 bytes of sync, 4 of header and 8 of subheader.
    case SectorForm::mode2_2352: return 24;
    default: return 8;
    }
}

int subheader_offset(SectorForm form) {
    switch (form) {
    case SectorForm::mode2_2352: return 16;
    case SectorForm::mode2_2336: return 0;
    default: return -1;
    }
}

namespace {

constexpr uint8_t sync_pattern[12] = {0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
constexpr uint32_t volume_descriptor_sector = 16;

bool read_at(int fd, uint64_t at, void* out, size_t length) {
    return disc_read_at(fd, out, length, at);
}

// The standard identifier of a volume descriptor, behind its type byte.
bool holds_descriptor(int fd, uint64_t start, SectorForm form) {
    // The type byte and the five letters after it. They are sought at byte 32768 for sectors of
    // 2048 bytes, and at 16 * 2336 + 8 = 37384 for those of 2336.
    uint8_t id[6];
    uint64_t at =
        start + (uint64_t)volume_descriptor_sector * sector_bytes(form) + user_data_offset(form);
    return read_at(fd, at, id, sizeof id) && std::memcmp(id + 1, "CD001", 5) == 0;
}

}  // namespace

std::string sector_form_detect(int fd, uint64_t start, SectorForm* form) {
    uint8_t head[16];
    uint64_t sector16 = start + (uint64_t)volume_descriptor_sector * 2352;
    if (read_at(fd, sector16, head, sizeof head) &&
        std::memcmp(head, sync_pattern, sizeof sync_pattern) == 0) {
        // Byte 15, the last of the header, is the mode.
        if (head[15] != 1 && head[15] != 2) return "raw sectors of neither Mode 1 nor Mode 2";
        *form = head[15] == 1 ? SectorForm::mode1_2352 : SectorForm::mode2_2352;
        if (!holds_descriptor(fd, start, *form)) return "no ISO 9660 volume in its sectors";
        return "";
    }
    for (SectorForm f : {SectorForm::user_2048, SectorForm::mode2_2336}) {
        if (holds_descriptor(fd, start, f)) {
            *form = f;
            return "";
        }
    }
    return "no ISO 9660 volume descriptor in sectors of 2048, 2336 or 2352 bytes";
}
