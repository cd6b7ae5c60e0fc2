// Single image: one TIM at offset 54,916 (D684h); the bytes before it are not read.
#include "archive/walkers.h"

#include "archive/ef_stream.h"
#include "archive/open_archive.h"
#include "image/tim_reader.h"

static const int32_t single_image_offset = 54916;

void walk_single_image(const char* path) {
    Stream* stream = open_archive_or_abort(path);
    if (ef_seek(stream, single_image_offset, 0) == 0) tim_read(stream);
    ef_close(stream);
}
