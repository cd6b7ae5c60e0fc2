// The page's PNG files. The module holds no PNG library, so the file under the .png name
// holds the BMP with the TIM's colour words behind it (2 bytes each, little-endian), and the
// page makes the PNG of them.
#include "platform/posix/descriptor_io.h"
#include "platform/posix/pictures_held.h"

PictureEnd picture_finish(const Stream* output, int fd, bool keep, bool) {
    HeldPicture h;
    if (!take_held_picture(output, &h)) return keep ? PictureEnd::written : PictureEnd::failed;
    bool written = keep && write_fully(fd, h.bmp.data(), h.bmp.size()) &&
                   write_fully(fd, h.words.data(), h.words.size());
    return written ? PictureEnd::written : PictureEnd::failed;
}
