// Bytes of a disc image. The host and the simulator read its file; the web page reads slices
// of the browser's file instead, so that an image of hundreds of MiB never enters the page's
// memory. Each build links one disc_read_at: disc_read_file.cpp or the web's.
#pragma once
#include <cstddef>
#include <cstdint>

// Exactly length bytes from byte `at` of the open file fd into out: false when they cannot
// all be read.
bool disc_read_at(int fd, void* out, size_t length, uint64_t at);

// The same through pread, for every build.
bool disc_pread_all(int fd, void* out, size_t length, uint64_t at);
