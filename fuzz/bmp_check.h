// What every BMP file the program finishes must satisfy, whatever its input was.
#pragma once
#include <string>

#include "fixture/tim_builder.h"

namespace fuzz {

// Stops the process with the reason when the check fails: a fuzzer counts that as a crash.
[[noreturn]] void fail(const std::string& why);

// A finished file: the header's file size, pixel offset and image size agree with each
// other, with the bit depth, width and height, and with the bytes in the file.
void check_bmp_complete(const fixture::Bytes& bmp, const std::string& name);

// True when the console ends with the message of a failed write (the simulated disk was
// full): the last file written may then be cut short.
bool ended_by_full_disk(const std::string& console);

}  // namespace fuzz
