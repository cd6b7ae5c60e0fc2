/*
 * Serves image reads straight from an open file through disc_pread_all.
 */
#include "platform/disc/disc_read.h"

bool disc_read_at(int fd, void* out, size_t length, uint64_t at) {
    return disc_pread_all(fd, out, length, at);
}
