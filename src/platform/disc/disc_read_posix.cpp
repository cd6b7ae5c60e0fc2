/*
 * Repeats pread until the whole length has arrived; an error or an early end of file gives false.
 */
#include <unistd.h>

#include "platform/disc/disc_read.h"

bool disc_pread_all(int fd, void* out, size_t length, uint64_t at) {
    auto* to = static_cast<uint8_t*>(out);
    for (size_t done = 0; done < length;) {
        ssize_t got = pread(fd, to + done, length - done, (off_t)(at + done));
        if (got <= 0) return false;
        done += (size_t)got;
    }
    return true;
}
