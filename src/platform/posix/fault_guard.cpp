#include "platform/posix/fault_guard.h"

#include <csetjmp>
#include <csignal>
#include <cstring>

namespace {

// Volatile: the stores around the copy must not be merged away, the handler reads them.
thread_local sigjmp_buf* volatile copying = nullptr;
struct sigaction earlier;

// A fault outside a guarded copy is none of ours: it goes to whoever handled it before.
void on_bus_error(int signal, siginfo_t* info, void* context) {
    if (copying) siglongjmp(*copying, 1);
    if (earlier.sa_flags & SA_SIGINFO) {
        earlier.sa_sigaction(signal, info, context);
        return;
    }
    if (earlier.sa_handler != SIG_IGN && earlier.sa_handler != SIG_DFL) {
        earlier.sa_handler(signal);
        return;
    }
    sigaction(SIGBUS, &earlier, nullptr);  // the fault repeats on return, now fatal
}

void install_once() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction action = {};
    action.sa_sigaction = on_bus_error;
    // SA_NODEFER: the jump out of the handler leaves SIGBUS unblocked for the next fault
    // without a system call to restore the mask at every copy.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &earlier);
}

}  // namespace

bool copy_guarded(void* destination, const void* source, size_t length) {
    install_once();
    sigjmp_buf here;
    if (sigsetjmp(here, 0) != 0) {
        copying = nullptr;
        return false;
    }
    copying = &here;
    std::memcpy(destination, source, length);
    copying = nullptr;
    return true;
}
