// The Linux program: a converter over host files, with expanded memory emulated in process.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "driver/paclook_main.h"
#include "platform/host/terminal_posix.h"
#include "platform/posix/ems_pool.h"
#include "platform/posix/host_disk.h"

// A descriptor 0, 1 or 2 closed at start would be the next file opened: an archive read as
// keys, or a BMP that the console text is written into.
static void fill_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        int null_fd = open("/dev/null", O_RDWR);
        if (null_fd >= 0 && null_fd != fd) {
            dup2(null_fd, fd);
            close(null_fd);
        }
    }
}

int main(int argc, char** argv) {
    fill_standard_descriptors();
    // The handlers that tidy up before an ending signal are set once there is something to
    // tidy (terminal_guard_signals); the fault guard once an archive is mapped.
    terminal_ignore_signals();
    static EmsPool pool(4096);  // 64 MiB at most, taken as archives are held
    // Every archive of a page or more is mapped: cheaper than reading it into fresh pages.
    pool.set_map_from((uint32_t)sysconf(_SC_PAGESIZE));
    ems_pool_install(&pool);
    HostDisk disk;
    disk.replace_outputs = true;
    disk.before_temporary = terminal_guard_signals;
    host_disk_use(disk);
    paclook_main(argc, argv);
}
