// Outputs that stay BMP files: the build without a PNG library.
#include "platform/pictures.h"
#include "platform/posix/pictures_posix.h"

// Declines to hold any output: picture_begin returns false, so the stream library writes the BMP's
// bytes straight to the descriptor and calls neither picture_take nor picture_finish.
const char* picture_extension(void) { return ".bmp"; }

bool picture_every_palette(void) { return false; }

bool picture_wants_words(void) { return false; }

void picture_words(Stream*, const uint8_t*, uint16_t) {}

void pictures_use(const PictureForm&) {}

bool picture_begin(const Stream*, const std::string&) { return false; }

bool picture_take(const Stream*, const uint8_t*, size_t) { return false; }

// With nothing held to convert, keep alone decides the result, as in the PNG build for an output
// not held.
PictureEnd picture_finish(const Stream*, int, bool keep, bool) {
    return keep ? PictureEnd::written : PictureEnd::failed;
}
