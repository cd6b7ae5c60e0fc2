// The form that the outputs of a host build take, and the stream library's part in it: a
// written stream of a form other than BMP keeps the BMP's bytes, which its close turns into
// the form before the file takes its name.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "platform/files.h"

struct PictureForm {
    bool png = false;            // PNG files instead of BMP
    bool alpha = false;          // PNG: the TIM's transparency as alpha
    bool every_palette = false;  // every palette of a colour table
};

// The form of the outputs opened from now on (BMP with nothing else at start).
void pictures_use(const PictureForm& form);

// Whether the output just opened at the host path is turned into another form at its close;
// if so it is held from now on.
bool picture_begin(const Stream* output, const std::string& host);
// Keeps length bytes of the BMP written to output: false when there is no room for them.
bool picture_take(const Stream* output, const uint8_t* bytes, size_t length);

enum class PictureEnd { written, failed, empty };
// Writes the picture of output's BMP to fd when keep, and forgets the output either way:
// written, failed (nothing fit to keep), or empty (an image without pixels, which the form
// cannot hold: no file, and a line on standard error says so; a file written in place, at
// its name from the start, is removed).
PictureEnd picture_finish(const Stream* output, int fd, bool keep, bool in_place);
