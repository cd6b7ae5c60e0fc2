// An edited picture turned back into the bytes of its TIM: the inverse of the rows paclook
// writes for each pixel mode, and the refusals where no TIM bytes give the picture.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "archive_images.h"
#include "picture_file.h"

namespace put {

struct PutRequest {
    const std::vector<uint8_t>* archive;
    const ArchiveImage* image;
    const Picture* picture;
    int palette = 0;             // the palette of the CLUT the name points to (-pK)
    bool write_palette = false;  // --palette: a changed palette goes into the CLUT
};

// Bytes to put at an offset of the archive, all inside it.
struct Patch {
    int64_t at = 0;
    std::vector<uint8_t> bytes;
};

struct PutResult {
    std::string refusal;  // empty when the picture fits
    long pixels_changed = 0;
    long palette_entries_changed = 0;
    std::vector<Patch> patches;  // the pixel rows, and the CLUT entries when changed
};

PutResult put_picture(const PutRequest& request);

// The 5-bit level whose c * 255 / 31 is the 8-bit channel, or the nearest one.
int level5_of(uint8_t channel);

}  // namespace put
