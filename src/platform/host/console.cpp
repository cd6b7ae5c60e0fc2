// Standard output written through at once; keys from standard input without waiting.
#include "platform/console.h"

#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <csignal>
#include <initializer_list>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

void write_all(const char* bytes, size_t length) {
    while (length > 0) {
        ssize_t n = write(STDOUT_FILENO, bytes, length);
        if (n <= 0) return;
        bytes += n;
        length -= (size_t)n;
    }
}

// A person at a UTF-8 terminal reads the Shift-JIS text transcoded; anywhere else the
// bytes go out as they are.
iconv_t transcoder() {
    static bool decided = false;
    static iconv_t cd = (iconv_t)-1;
    if (decided) return cd;
    decided = true;
    if (!isatty(STDOUT_FILENO)) return cd;
    setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) cd = iconv_open("UTF-8", "CP932");
    return cd;
}

void write_transcoded(iconv_t cd, const char* bytes, size_t length) {
    char* in = const_cast<char*>(bytes);
    while (length > 0) {
        char out[1024];
        char* to = out;
        size_t room = sizeof out;
        size_t r = iconv(cd, &in, &length, &to, &room);
        write_all(out, (size_t)(to - out));
        if (r == (size_t)-1 && errno != E2BIG) {
            // A byte that is no Shift-JIS goes out unchanged.
            write_all(in, 1);
            ++in;
            --length;
        }
    }
}

struct termios saved_terminal;
bool terminal_raw = false;

void restore_terminal() {
    if (terminal_raw) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
    terminal_raw = false;
}

void restore_and_reraise(int signal_number) {
    restore_terminal();
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

// A terminal gives its keys one at a time, unechoed, until the program ends.
void make_terminal_raw() {
    static bool tried = false;
    if (tried) return;
    tried = true;
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_terminal) != 0) return;
    struct termios raw = saved_terminal;
    raw.c_lflag &= (tcflag_t) ~(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return;
    terminal_raw = true;
    std::atexit(restore_terminal);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(s, restore_and_reraise);
}

}  // namespace

void console_write(const void* bytes, uint16_t length) {
    iconv_t cd = transcoder();
    if (cd == (iconv_t)-1)
        write_all(static_cast<const char*>(bytes), length);
    else
        write_transcoded(cd, static_cast<const char*>(bytes), length);
}

int16_t key_poll(void) {
    make_terminal_raw();
    struct pollfd in = {STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, 0) <= 0 || !(in.revents & (POLLIN | POLLHUP))) return -1;
    unsigned char c;
    return read(STDIN_FILENO, &c, 1) == 1 ? (int16_t)c : -1;
}

void sys_exit(int16_t status) {
    restore_terminal();
    std::exit(status);
}

int16_t sys_slash_option_max_length(void) { return 2; }
