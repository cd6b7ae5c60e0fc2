#include "platform/posix/pictures_held.h"

#include <exception>
#include <map>
#include <new>

#include "platform/pictures.h"

namespace {

PictureForm chosen;
std::map<const Stream*, HeldPicture> held;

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

const PictureForm& picture_form() { return chosen; }

bool picture_begin(const Stream* output, const std::string& host) {
    if (!chosen.png) return false;
    held[output].host = host;
    return true;
}

namespace {

// Room for the whole BMP at its first bytes, as its header gives the file's size: growing
// the record step by step would copy it and touch fresh pages each time.
void reserve_whole(std::vector<uint8_t>& bmp, const uint8_t* bytes, size_t length) {
    if (!bmp.empty() || length < 6) return;
    uint32_t size = bytes[2] | bytes[3] << 8 | bytes[4] << 16 | (uint32_t)bytes[5] << 24;
    try {
        bmp.reserve(size);
    } catch (const std::exception&) {
        // Then it grows as it comes.
    }
}

}  // namespace

bool picture_take(const Stream* output, const uint8_t* bytes, size_t length) {
    try {
        std::vector<uint8_t>& bmp = held.at(output).bmp;
        reserve_whole(bmp, bytes, length);
        bmp.insert(bmp.end(), bytes, bytes + length);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool take_held_picture(const Stream* output, HeldPicture* picture) {
    auto found = held.find(output);
    if (found == held.end()) return false;
    *picture = std::move(found->second);
    held.erase(found);
    return true;
}
