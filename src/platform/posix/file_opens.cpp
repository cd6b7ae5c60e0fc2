#include "platform/posix/file_opens.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/posix/host_disk.h"

namespace {

// The outputs being replaced, in fixed slots that a signal handler can read: the program
// writes one output at a time, the stream library takes at most a few.
struct Output {
    bool used;
    bool unnamed;    // written to a file without a name, which takes one at the finish
    bool replacing;  // a file or link stood at the name at the open
    // The temporary name may exist: a signal that ends the program removes it.
    volatile sig_atomic_t temp_named;
    char temp[PATH_MAX];
    char final_name[PATH_MAX];
};
Output outputs[4];

// Which way an unnamed file takes a name: by its descriptor, or, where the kernel refuses
// that to a process without privilege, through /proc.
enum class LinkBy { descriptor, proc };
LinkBy link_by = LinkBy::descriptor;

// A directory whose file system made no unnamed file, so that it is not asked again.
char unnamed_refused_in[PATH_MAX];

// Something at the name that replacing would destroy or that is no file: a directory, a
// FIFO, a socket or a device.
bool name_is_taken(const char* host) {
    struct stat st;
    if (lstat(host, &st) != 0) return errno != ENOENT;
    return !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode);
}

// The temporary name beside the final one. It holds a ':', which no DOS path can, so that
// no search for inputs ever reports it; the process id keeps runs apart.
enum class TempForm { colon, plain };
bool make_temp_name(Output& o, TempForm form) {
    static const long pid = (long)getpid();
    static unsigned long counter = 0;
    int n = std::snprintf(o.temp, sizeof o.temp, "%s%spartial-%lx-%lx", o.final_name,
                          form == TempForm::colon ? ":" : ".", pid, ++counter);
    return n > 0 && (size_t)n < sizeof o.temp;
}

// The stores to the name reach memory before the handler is told it may exist.
void set_temp_named(Output& o, sig_atomic_t named) {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    o.temp_named = named;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

std::string directory_of(const std::string& host) {
    size_t slash = host.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : host.substr(0, slash);
}

// A file without a name in the output's directory, or -1 where the file system makes none.
int open_unnamed(const std::string& host) {
    std::string directory = directory_of(host);
    if (directory == unnamed_refused_in) return -1;
    int fd = open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0 && directory.size() < sizeof unnamed_refused_in &&
        (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
        std::snprintf(unnamed_refused_in, sizeof unnamed_refused_in, "%s", directory.c_str());
    return fd;
}

// Makes something under a fresh temporary name, registered before it may exist: the ':'
// form first, the plain one wherever a file system refuses that, whatever its error (FAT
// says EINVAL or EPERM, exFAT ENOENT, a network file system what it likes).
template <class Make>
bool under_temp_name(Output& o, Make make) {
    TempForm form = TempForm::colon;
    for (int attempt = 0; attempt < 100 && make_temp_name(o, form); ++attempt) {
        set_temp_named(o, 1);
        if (make()) return true;
        set_temp_named(o, 0);
        if (errno == EEXIST) continue;
        if (form == TempForm::plain) return false;
        form = TempForm::plain;
    }
    return false;
}

// A new file under a temporary name; signals are held off meanwhile, so that a handler
// never removes a name that is not ours.
int create_named(Output& o) {
    if (host_disk().before_temporary) host_disk().before_temporary();
    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    int fd = -1;
    under_temp_name(o, [&] {
        fd = open(o.temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        return fd >= 0;
    });
    int saved_errno = errno;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    errno = saved_errno;
    return fd;
}

bool link_unnamed(int fd, const char* name) {
    if (link_by == LinkBy::descriptor) {
        if (linkat(fd, "", AT_FDCWD, name, AT_EMPTY_PATH) == 0) return true;
        if (errno == EEXIST) return false;
        link_by = LinkBy::proc;
    }
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    return linkat(AT_FDCWD, proc, AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0;
}

// The finished file put over the name: a link under a temporary name, renamed over it.
bool replace_by_link(int fd, Output& o) {
    if (host_disk().before_temporary) host_disk().before_temporary();
    return under_temp_name(o, [&] { return link_unnamed(fd, o.temp); });
}

// The name is looked at again: something may have been put there meanwhile.
bool rename_over_name(Output& o) {
    bool done = !name_is_taken(o.final_name) && rename(o.temp, o.final_name) == 0;
    if (!done) unlink(o.temp);
    set_temp_named(o, 0);
    return done;
}

// The unnamed file takes the name: straight away where none stood there, else by a
// temporary link renamed over it.
bool name_unnamed(int fd, Output& o) {
    if (!o.replacing) {
        if (link_unnamed(fd, o.final_name)) return true;
        if (errno != EEXIST) return false;
    }
    return replace_by_link(fd, o) && rename_over_name(o);
}

// Opened without waiting, kept only when it is a regular file, then made blocking (no flag
// that F_SETFL changes is set but O_NONBLOCK).
int open_regular(const char* host, int flags) {
    int fd = open(host, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The process a temporary name of ours carries ("NAME:partial-PID-N" or
// "NAME.partial-PID-N", in hexadecimal), or 0 for any other name.
long temporary_owner(const char* name) {
    const char* mark = std::strstr(name, "partial-");
    for (const char* next = mark; next; next = std::strstr(next + 1, "partial-")) mark = next;
    if (!mark || mark == name || (mark[-1] != ':' && mark[-1] != '.')) return 0;
    char* end = nullptr;
    long pid = std::strtol(mark + 8, &end, 16);
    if (end == mark + 8 || *end != '-' || pid <= 0) return 0;
    const char* counter = end + 1;
    std::strtoul(counter, &end, 16);
    return end != counter && *end == '\0' && counter[0] != '-' && counter[0] != '+' ? pid : 0;
}

// The temporary files that runs no longer alive left in a folder (a SIGKILL gives no
// chance to remove them), once a run per folder.
void sweep_stale_temporaries(const std::string& directory) {
    static std::string swept;
    if (directory == swept) return;
    swept = directory;
    DIR* dir = opendir(directory.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        long pid = temporary_owner(entry->d_name);
        struct stat st;
        if (pid == 0 || pid == (long)getpid() || kill((pid_t)pid, 0) == 0 || errno != ESRCH)
            continue;
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode))
            unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

int free_output() {
    for (int i = 0; i < 4; ++i)
        if (!outputs[i].used) return i;
    return -1;
}

}  // namespace

int open_input(const std::string& host) { return open_regular(host.c_str(), O_RDONLY); }

int open_output(const std::string& host, int* output) {
    *output = -1;
    // In place, a FIFO or device at the name still neither blocks nor takes the file.
    if (!host_disk().replace_outputs)
        return open_regular(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
    struct stat st;
    bool replacing = lstat(host.c_str(), &st) == 0;
    if (replacing ? !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode) : errno != ENOENT) return -1;
    int slot = free_output();
    if (slot < 0 || host.size() >= sizeof outputs[slot].final_name) return -1;
    Output& o = outputs[slot];
    std::snprintf(o.final_name, sizeof o.final_name, "%s", host.c_str());
    o.replacing = replacing;
    o.temp_named = 0;
    sweep_stale_temporaries(directory_of(host));
    int fd = host_disk().unnamed_outputs ? open_unnamed(host) : -1;
    o.unnamed = fd >= 0;
    if (fd < 0) fd = create_named(o);
    if (fd < 0) return -1;
    o.used = true;
    *output = slot;
    return fd;
}

bool finish_output(int fd, int output, bool written) {
    if (output < 0) {
        bool closed = close(fd) == 0;
        return written && closed;
    }
    Output& o = outputs[output];
    bool done;
    if (o.unnamed) {
        done = written && name_unnamed(fd, o);
        close(fd);
    } else {
        bool closed = close(fd) == 0;
        if (written && closed) {
            done = rename_over_name(o);
        } else {
            done = false;
            unlink(o.temp);
            set_temp_named(o, 0);
        }
    }
    o.used = false;
    return done;
}

bool is_temporary_output(const char* name) { return temporary_owner(name) != 0; }

void output_files_discard_pending() {
    for (Output& o : outputs)
        if (o.temp_named) unlink(o.temp);
}
