// The page's outputs. BMP files stay as the logic writes them; for PNG the module holds no
// PNG library, so the file under the .png name holds the BMP with the TIM's colour words
// behind it (2 bytes each, little-endian), and the page makes the PNG of them.
#include <map>
#include <new>
#include <vector>

#include "platform/pictures.h"
#include "platform/posix/descriptor_io.h"
#include "platform/posix/pictures_posix.h"

namespace {

PictureForm chosen;

struct Held {
    std::vector<uint8_t> bmp, words;
};

std::map<const Stream*, Held> held;

}  // namespace

const char* picture_extension(void) { return chosen.png ? ".png" : ".bmp"; }

bool picture_every_palette(void) { return chosen.every_palette; }

bool picture_wants_words(void) { return chosen.png && chosen.alpha; }

void picture_words(Stream* output, const uint8_t* words, uint16_t count) {
    auto found = held.find(output);
    if (found == held.end()) return;
    try {
        found->second.words.insert(found->second.words.end(), words, words + 2 * count);
    } catch (const std::bad_alloc&) {
        // Words that found no room come out transparent, as words the file lacks do.
    }
}

void pictures_use(const PictureForm& form) { chosen = form; }

bool picture_begin(const Stream* output, const std::string&) {
    if (!chosen.png) return false;
    held[output];
    return true;
}

bool picture_take(const Stream* output, const uint8_t* bytes, size_t length) {
    try {
        std::vector<uint8_t>& bmp = held.at(output).bmp;
        bmp.insert(bmp.end(), bytes, bytes + length);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

PictureEnd picture_finish(const Stream* output, int fd, bool keep, bool) {
    auto found = held.find(output);
    if (found == held.end()) return keep ? PictureEnd::written : PictureEnd::failed;
    Held h = std::move(found->second);
    held.erase(found);
    bool written = keep && write_fully(fd, h.bmp.data(), h.bmp.size()) &&
                   write_fully(fd, h.words.data(), h.words.size());
    return written ? PictureEnd::written : PictureEnd::failed;
}
