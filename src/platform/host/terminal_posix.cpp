#include "platform/host/terminal_posix.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "platform/posix/fault_guard.h"
#include "platform/posix/file_opens.h"

namespace {

struct termios saved_terminal;
volatile sig_atomic_t terminal_raw = 0;  // the terminal holds our raw mode
volatile sig_atomic_t keys_wanted = 0;   // keys are read from a terminal

bool in_foreground() {
    pid_t group = tcgetpgrp(STDIN_FILENO);
    return group != -1 && group == getpgrp();
}

// Async-signal-safe, as everything the handlers call.
void enter_raw() {
    if (terminal_raw || !in_foreground() || tcgetattr(STDIN_FILENO, &saved_terminal) != 0) return;
    struct termios raw = saved_terminal;
    raw.c_lflag &= (tcflag_t) ~(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) terminal_raw = 1;
}

void leave_raw() {
    if (terminal_raw) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
    terminal_raw = 0;
}

// SA_RESTART: a read or write that a stop and continue interrupt is taken up again.
void set_handler(int signal_number, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigfillset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

// The signal's default action, taken once the handler lets it through: the process ends
// or stops there.
void take_default_action(int signal_number) {
    set_handler(signal_number, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    raise(signal_number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

// The default action of the signal, with nothing of ours left behind.
void on_fatal(int signal_number) {
    leave_raw();
    output_files_discard_pending();
    take_default_action(signal_number);
    _exit(128 + signal_number);
}

void on_stop(int signal_number) {
    int saved_errno = errno;
    leave_raw();
    take_default_action(signal_number);  // stops here until SIGCONT
    set_handler(signal_number, on_stop);
    errno = saved_errno;
}

// The shell may have changed the modes while the program stood: they are read afresh.
void on_continue(int) {
    int saved_errno = errno;
    if (keys_wanted) enter_raw();
    errno = saved_errno;
}

bool is_default(const struct sigaction& action) {
    return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_DFL;
}

// The handler where the signal is at its default; one that was ignored, or that a runtime (a
// sanitizer) handles, is put back as it was. One call where it was at its default.
void take_over(int signal_number, void (*handler)(int)) {
    struct sigaction action = {}, before;
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigfillset(&action.sa_mask);
    if (sigaction(signal_number, &action, &before) == 0 && !is_default(before))
        sigaction(signal_number, &before, nullptr);
}

const int ending_signals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,  SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// Signals are held off while the main line changes the terminal's state.
class HeldSignals {
public:
    HeldSignals() {
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_BLOCK, &all, &before_);
    }
    ~HeldSignals() { sigprocmask(SIG_SETMASK, &before_, nullptr); }

private:
    sigset_t before_;
};

}  // namespace

void terminal_ignore_signals() {
    for (int s : {SIGXFSZ, SIGTTOU, SIGTTIN}) take_over(s, SIG_IGN);
}

void terminal_guard_signals() {
    static bool guarded = false;
    if (guarded) return;
    guarded = true;
    // Held off meanwhile: a signal ignored at start must not meet our handler on its way back.
    HeldSignals held;
    for (int s : ending_signals)
        if (s != SIGBUS) take_over(s, on_fatal);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) take_over(s, on_fatal);
    take_over(SIGTSTP, on_stop);
    take_over(SIGCONT, on_continue);
    // SIGBUS is the fault guard's; what is none of its own ends the program through ours.
    fault_guard_install();
    fault_guard_pass_default_to(on_fatal);
}

bool stdin_is_terminal() {
    static const bool terminal = isatty(STDIN_FILENO);
    return terminal;
}

bool terminal_keys_allowed() {
    if (!stdin_is_terminal()) return true;
    terminal_guard_signals();
    HeldSignals held;
    if (!in_foreground()) return false;
    keys_wanted = 1;
    enter_raw();
    return true;
}

void terminal_restore() {
    if (!keys_wanted && !terminal_raw) return;
    HeldSignals held;
    keys_wanted = 0;
    leave_raw();
}
