// Standard output written through at once; keys from standard input without waiting.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/host/terminal_posix.h"
#include "platform/posix/streams_posix.h"
#include "platform/posix/terminal_text.h"

namespace {

bool write_all(int fd, const char* bytes, size_t length) {
    while (length > 0) {
        ssize_t n = write(fd, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            struct pollfd out = {fd, POLLOUT, 0};
            if (poll(&out, 1, -1) >= 0) continue;
        }
        if (n <= 0) return false;
        bytes += n;
        length -= (size_t)n;
    }
    return true;
}

// Standard output that takes no more text (a full disk, a pipe closed with SIGPIPE
// ignored) ends the run as a failure: the images written so far stay.
void write_console(const char* bytes, size_t length) {
    if (write_all(STDOUT_FILENO, bytes, length)) return;
    int error = errno;
    std::string line = "paclook: standard output: cannot write: ";
    line += std::strerror(error);
    line += '\n';
    write_all(STDERR_FILENO, line.data(), line.size());
    sys_exit(1);
}

// Each stream is looked at once, at its first use.
TerminalText& shown_on(int fd) {
    static TerminalText out = TerminalText::for_descriptor(STDOUT_FILENO);
    static TerminalText err = TerminalText::for_descriptor(STDERR_FILENO);
    return fd == STDERR_FILENO ? err : out;
}

}  // namespace

void console_write(const void* bytes, uint16_t length) {
    TerminalText& shown = shown_on(STDOUT_FILENO);
    if (!shown.on_terminal()) return write_console(static_cast<const char*>(bytes), length);
    std::string text;
    shown.program_text(static_cast<const char*>(bytes), length, text);
    write_console(text.data(), text.size());
}

void console_write_name(const void* bytes, uint16_t length) {
    std::string text;
    shown_on(STDOUT_FILENO).name(static_cast<const char*>(bytes), length, text);
    write_console(text.data(), text.size());
}

void console_report(const char* line) {
    std::string text;
    shown_on(STDERR_FILENO).name(line, std::strlen(line), text);
    text += '\n';
    write_all(STDERR_FILENO, text.data(), text.size());
}

// Keys come from a terminal at any time; from anything else only as typed ahead, so that
// once such an input is at its end or has nothing pending it is asked no more.
int16_t key_poll(void) {
    static bool no_more_keys = false;
    if (no_more_keys || !terminal_keys_allowed()) return -1;
    bool terminal = stdin_is_terminal();
    struct pollfd in = {STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, 0) <= 0 || !(in.revents & (POLLIN | POLLHUP))) {
        no_more_keys = !terminal;
        return -1;
    }
    unsigned char c;
    ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n <= 0 && !terminal) no_more_keys = true;
    return n == 1 ? (int16_t)c : -1;
}

// The host converts and never waits.
void key_wait(int16_t) {}

void sys_exit(int16_t status) {
    terminal_restore();
    streams_discard_all();  // an output still open is unfinished
    std::exit(status);
}

// A pattern the shell expanded arrives as a list of names.
int16_t sys_file_list_allowed(void) { return 1; }

int16_t sys_slash_option_max_length(void) { return 2; }

int16_t sys_inputs_from_shell(void) { return 1; }
