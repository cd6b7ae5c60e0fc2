#include "platform/posix/fault_guard.h"

#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>

namespace {

// The program holds one archive at a time; tests and tools may hold a few.
struct Watched {
    uint8_t* volatile begin;  // null: the slot is free
    volatile size_t length;
};
Watched watched[8];

bool installed = false;
struct sigaction started_with;  // SIGBUS's disposition before the guard
uintptr_t page_bytes = 4096;

// Zero pages from the faulting page to the end of the watched mapping that holds it.
bool zero_from(const void* address) {
    uint8_t* at = (uint8_t*)address;
    for (Watched& w : watched) {
        uint8_t* begin = w.begin;
        if (!begin || at < begin || at >= begin + w.length) continue;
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
    sigaction(SIGBUS, &action, &started_with);
}

void fault_guard_pass_default_to(void (*handler)(int)) {
    if (!(started_with.sa_flags & SA_SIGINFO) && started_with.sa_handler == SIG_DFL)
        started_with.sa_handler = handler;
}

bool fault_guard_watch(void* begin, size_t length) {
    fault_guard_install();
    for (Watched& w : watched) {
        if (w.begin) continue;
        w.length = length;
        w.begin = static_cast<uint8_t*>(begin);
        return true;
    }
    return false;
}

void fault_guard_forget(void* begin) {
    for (Watched& w : watched)
        if (w.begin == begin) w.begin = nullptr;
}
