#include "platform/posix/fault_guard.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>

namespace {

// The program holds one archive at a time; tests and tools may hold a few.
struct Watched {
    uint8_t* volatile begin;  // null: the slot is free
    volatile size_t length;
    int fd;          // the mapped file, to look its size up again when a fault comes
    off_t position;  // the file's byte at begin
    dev_t device;
    ino_t inode;
    volatile sig_atomic_t met;  // a MappedFault
};
Watched watched[8];

bool installed = false;
struct sigaction started_with;  // SIGBUS's disposition before the guard
uintptr_t page_bytes = 4096;

// The kernel says the same (BUS_ADRERR) for a page behind the end and for one that cannot
// be read: the size tells them apart.
MappedFault fault_at(const Watched& w, const uint8_t* at) {
    struct stat st;
    if (fstat(w.fd, &st) != 0) return MappedFault::io_error;
    off_t offset = w.position + (at - w.begin);
    return st.st_size <= offset ? MappedFault::cut : MappedFault::io_error;
}

// Zero pages from the faulting page to the end of the watched mapping that holds it.
bool zero_from(const void* address) {
    uint8_t* at = (uint8_t*)address;
    for (Watched& w : watched) {
        uint8_t* begin = w.begin;
        if (!begin || at < begin || at >= begin + w.length) continue;
        if (w.met == (sig_atomic_t)MappedFault::none) w.met = (sig_atomic_t)fault_at(w, at);
        uint8_t* from = (uint8_t*)((uintptr_t)at & ~(page_bytes - 1));
        return mmap(from, (size_t)(begin + w.length - from), PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED;
    }
    return false;
}

// What SIGBUS did before: its handler, or the default action. A sent signal that was
// ignored stays ignored; a fault cannot be, and ends the process as it would unguarded.
void pass_on(int signal_number, siginfo_t* info, void* context) {
    bool sent = info->si_code <= 0;
    if (started_with.sa_flags & SA_SIGINFO)
        return started_with.sa_sigaction(signal_number, info, context);
    if (started_with.sa_handler == SIG_IGN && sent) return;
    if (started_with.sa_handler != SIG_IGN && started_with.sa_handler != SIG_DFL)
        return started_with.sa_handler(signal_number);
    struct sigaction by_default = {};
    by_default.sa_handler = SIG_DFL;
    sigaction(SIGBUS, &by_default, nullptr);
    // A fault repeats on return, now fatal; a sent signal is taken again.
    if (sent) raise(SIGBUS);
}

// Only the kernel reports a fault (si_code above 0), and only then is si_addr an address.
void on_bus_error(int signal_number, siginfo_t* info, void* context) {
    if (info->si_code > 0 && zero_from(info->si_addr)) return;
    pass_on(signal_number, info, context);
}

}  // namespace

void fault_guard_install() {
    if (installed) return;
    installed = true;
    page_bytes = (uintptr_t)sysconf(_SC_PAGESIZE);
    struct sigaction action = {};
    action.sa_sigaction = on_bus_error;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    // Held off until the disposition before is known: the old action may reach memory only
    // after the new one is in place (a sanitizer's sigaction copies it out afterwards), and a
    // sent SIGBUS meanwhile would find none and take the default.
    sigset_t bus, before;
    sigemptyset(&bus);
    sigaddset(&bus, SIGBUS);
    sigprocmask(SIG_BLOCK, &bus, &before);
    sigaction(SIGBUS, nullptr, &started_with);
    sigaction(SIGBUS, &action, nullptr);
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

void fault_guard_pass_default_to(void (*handler)(int)) {
    if (!(started_with.sa_flags & SA_SIGINFO) && started_with.sa_handler == SIG_DFL)
        started_with.sa_handler = handler;
}

bool fault_guard_watch(void* begin, size_t length, int fd, off_t position) {
    fault_guard_install();
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    for (Watched& w : watched) {
        if (w.begin) continue;
        w.fd = fcntl(fd, F_DUPFD_CLOEXEC, 3);
        if (w.fd < 0) return false;
        w.length = length;
        w.position = position;
        w.device = st.st_dev;
        w.inode = st.st_ino;
        w.met = (sig_atomic_t)MappedFault::none;
        w.begin = static_cast<uint8_t*>(begin);
        return true;
    }
    return false;
}

void fault_guard_forget(void* begin) {
    for (Watched& w : watched) {
        if (w.begin != begin) continue;
        w.begin = nullptr;
        close(w.fd);
    }
}

namespace {

const Watched* watching(dev_t device, ino_t inode) {
    for (const Watched& w : watched)
        if (w.begin && w.device == device && w.inode == inode) return &w;
    return nullptr;
}

}  // namespace

MappedFault fault_guard_met(dev_t device, ino_t inode) {
    const Watched* w = watching(device, inode);
    return w ? (MappedFault)w->met : MappedFault::none;
}

bool fault_guard_watches(dev_t device, ino_t inode) { return watching(device, inode) != nullptr; }
