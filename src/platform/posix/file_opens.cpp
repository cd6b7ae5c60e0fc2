#include "platform/posix/file_opens.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "platform/posix/host_disk.h"

namespace {

// The temporary names of outputs being written, in fixed slots that a signal handler can
// read: the program writes one output at a time, the stream library at most a few.
struct PendingName {
    volatile sig_atomic_t used;
    char temp[PATH_MAX];
    char final_name[PATH_MAX];
};
PendingName pending_names[4];

int pending_add(const std::string& temp, const std::string& final_name) {
    if (temp.size() >= PATH_MAX) return -1;
    for (int i = 0; i < 4; ++i) {
        PendingName& p = pending_names[i];
        if (p.used) continue;
        std::snprintf(p.temp, sizeof p.temp, "%s", temp.c_str());
        std::snprintf(p.final_name, sizeof p.final_name, "%s", final_name.c_str());
        p.used = 1;
        return i;
    }
    return -1;
}

// Something at the name that replacing would destroy or that is no file: a directory, a
// FIFO, a socket or a device.
bool name_is_taken(const char* host) {
    struct stat st;
    if (lstat(host, &st) != 0) return errno != ENOENT;
    return !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode);
}

// A new file beside the name, created exclusively: "NAME.bmp.partial-1a2b3c".
int create_temporary(const std::string& host, std::string* temp) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        unsigned long mix = (unsigned long)now.tv_nsec ^ ((unsigned long)getpid() << 16) ^
                            (unsigned long)(++counter * 2654435761u);
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".partial-%06lx", mix & 0xFFFFFF);
        *temp = host + suffix;
        int fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Opened without waiting, kept only when it is a regular file, then made blocking.
int open_regular(const char* host, int flags) {
    int fd = open(host, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct stat st;
    int status = fcntl(fd, F_GETFL);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || status < 0 ||
        fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int open_input(const std::string& host) { return open_regular(host.c_str(), O_RDONLY); }

int open_output(const std::string& host, int* pending) {
    *pending = -1;
    // In place, a FIFO or device at the name still neither blocks nor takes the file.
    if (!host_disk().replace_outputs)
        return open_regular(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
    if (name_is_taken(host.c_str())) return -1;
    std::string temp;
    int fd = create_temporary(host, &temp);
    if (fd < 0) return -1;
    *pending = pending_add(temp, host);
    if (*pending < 0) {
        close(fd);
        unlink(temp.c_str());
        return -1;
    }
    return fd;
}

bool finish_output(int pending, bool written) {
    if (pending < 0) return written;
    PendingName& p = pending_names[pending];
    // The name is looked at again: something may have been put there meanwhile.
    bool done = written && !name_is_taken(p.final_name) && rename(p.temp, p.final_name) == 0;
    if (!done) unlink(p.temp);
    p.used = 0;
    return done;
}

void output_files_discard_pending() {
    for (PendingName& p : pending_names)
        if (p.used) unlink(p.temp);
}
