// Reads and writes of host descriptors that no signal cuts short: a call that one
// interrupts is made again, and a read ends early only at the end of the file.
#pragma once
#include <sys/types.h>

#include <cstddef>

// Bytes read at offset, or at the descriptor's position when offset is negative: fewer
// than length only at the end of the file, -1 on an error.
ssize_t read_fully(int fd, void* buffer, size_t length, off_t offset = -1);
// Whether all length bytes were written.
bool write_fully(int fd, const void* buffer, size_t length);
