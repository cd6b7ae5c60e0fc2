// Slot directory: 26 unsigned 32-bit absolute offsets at the start of the file, one per
// slot, FFFFFFFFh for an empty slot; the TIM images lie at the offsets.
#include "archive/walkers.h"

#include "archive/ef_stream.h"
#include "archive/open_archive.h"
#include "image/output_name.h"
#include "image/tim_reader.h"
#include "shared/bytes.h"

enum : int16_t { slot_count = 26 };
static const uint32_t empty_slot = 0xFFFFFFFFu;

void walk_slot_directory(const char* path, int16_t count) {
    Stream* stream = open_archive_or_abort(path);
    // A short file leaves the missing slots empty rather than half-read.
    uint8_t slots[slot_count * 4];
    for (uint8_t& b : slots) b = 0xFF;
    ef_read(slots, 4, slot_count, stream);

    int16_t images_read = 0;
    for (int16_t slot = 0; slot < slot_count && images_read < count; ++slot) {
        uint32_t offset = read_u32(slots + slot * 4);
        if (offset == empty_slot) continue;
        if (count != 1) output_name(images_read);
        // Offsets beyond 2 GiB cannot be sought: nothing is found there.
        if (offset <= 0x7FFFFFFFu && ef_seek(stream, (int32_t)offset, 0) == 0) tim_read(stream);
        ++images_read;
    }
    ef_close(stream);
}
