/*
 * Takes an output from open_output, sets its mode, writes every byte and flushes it, then passes
 * the outcome to finish_output, on failure as well.
 */
#include "archive_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/file_opens.h"

namespace put {

std::string write_archive(const std::string& path, const std::vector<uint8_t>& bytes,
                          unsigned mode) {
    int output = -1;
    int fd = open_output(path, &output);
    if (fd < 0) return std::string("cannot create: ") + std::strerror(errno);
    bool written = fchmod(fd, mode) == 0;
    for (size_t done = 0; written && done < bytes.size();) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        if (written) done += (size_t)n;
    }
    // Kept before the calls below can change errno, so that a failed fchmod or write is reported
    // by its own cause.
    int saved = errno;
    written = written && fsync(fd) == 0;
    if (!finish_output(fd, output, written))
        return std::string("cannot write: ") + std::strerror(written ? errno : saved);
    return "";
}

}  // namespace put
