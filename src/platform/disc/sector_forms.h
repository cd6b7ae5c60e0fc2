// The CD sector forms a disc image holds (ECMA-130, CD-ROM XA), and where each sector's
// 2048 bytes of user data sit:
//   2048  an ISO image: user data only
//   2352  raw: sync (12: 00, ten FF, 00), header (4: minute, second, frame in BCD, mode),
//         then Mode 1:        user data (2048), EDC (4), zero (8), ECC (276)
//         or Mode 2 Form 1:   subheader (8: file, channel, submode, coding, twice),
//                             user data (2048), EDC (4), ECC (276)
//         or Mode 2 Form 2:   subheader (8), user data (2324), EDC (4)
//   2336  Mode 2 without sync and header: the subheader first
#pragma once
#include <cstdint>
#include <string>

enum class SectorForm { user_2048, mode1_2352, mode2_2352, mode2_2336 };

uint32_t sector_bytes(SectorForm form);
uint32_t user_data_offset(SectorForm form);
// Where the subheader sits, or -1 for forms without one.
int subheader_offset(SectorForm form);
// Submode bit 5 of the subheader: the sector is Form 2 (video or sound), not file data.
constexpr uint8_t submode_form2 = 0x20;

// The form of the sectors from byte start of the file, told by the sync pattern and by
// where the primary volume descriptor ("CD001" in sector 16) lies: "" or the reason none fits.
std::string sector_form_detect(int fd, uint64_t start, SectorForm* form);
