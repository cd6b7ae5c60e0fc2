// The outputs held for a form other than BMP until their close: the form chosen and, per
// output, the BMP the logic wrote and the TIM colour words it handed over. Each build's
// picture_finish (pictures_png for libpng, web/pictures_web for the page) takes them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/posix/pictures_posix.h"

struct HeldPicture {
    std::string host;            // the file's name
    std::vector<uint8_t> bmp;    // the BMP as written
    std::vector<uint8_t> words;  // the colour words, 2 bytes each, little-endian
};

// The form pictures_use chose.
const PictureForm& picture_form();

// Takes output's held picture out of the record: false when the output was not held.
bool take_held_picture(const Stream* output, HeldPicture* picture);
