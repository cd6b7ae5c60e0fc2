#include "platform/posix/pictures_held.h"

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

bool picture_take(const Stream* output, const uint8_t* bytes, size_t length) {
    try {
        std::vector<uint8_t>& bmp = held.at(output).bmp;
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
