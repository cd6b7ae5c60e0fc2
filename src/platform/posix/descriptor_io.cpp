#include "platform/posix/descriptor_io.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

ssize_t read_fully(int fd, void* buffer, size_t length, off_t offset) {
    uint8_t* to = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < length) {
        ssize_t n = offset < 0 ? read(fd, to + done, length - done)
                               : pread(fd, to + done, length - done, offset + (off_t)done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += (size_t)n;
    }
    return (ssize_t)done;
}

bool write_fully(int fd, const void* buffer, size_t length) {
    const uint8_t* from = static_cast<const uint8_t*>(buffer);
    while (length > 0) {
        ssize_t n = write(fd, from, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        from += n;
        length -= (size_t)n;
    }
    return true;
}
