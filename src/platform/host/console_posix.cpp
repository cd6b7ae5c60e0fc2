// Standard output written through at once; keys from standard input without waiting.
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/host/terminal_posix.h"
#include "platform/posix/streams_posix.h"

namespace {

void write_all(const char* bytes, size_t length) {
    while (length > 0) {
        ssize_t n = write(STDOUT_FILENO, bytes, length);
        if (n < 0 && errno == EINTR) continue;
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

}  // namespace

void console_write(const void* bytes, uint16_t length) {
    iconv_t cd = transcoder();
    if (cd == (iconv_t)-1)
        write_all(static_cast<const char*>(bytes), length);
    else
        write_transcoded(cd, static_cast<const char*>(bytes), length);
}

void console_write_name(const void* bytes, uint16_t length) {
    if (!isatty(STDOUT_FILENO)) return console_write(bytes, length);
    // Shown on a terminal, a control character of a name could command it.
    char shown[256];
    const unsigned char* from = static_cast<const unsigned char*>(bytes);
    while (length > 0) {
        uint16_t piece = length < sizeof shown ? length : (uint16_t)sizeof shown;
        for (uint16_t i = 0; i < piece; ++i)
            shown[i] = (from[i] < 0x20 || from[i] == 0x7F) ? '?' : (char)from[i];
        console_write(shown, piece);
        from += piece;
        length -= piece;
    }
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

void sys_exit(int16_t status) {
    terminal_restore();
    streams_discard_all();  // an output still open is unfinished
    std::exit(status);
}

int16_t sys_slash_option_max_length(void) { return 2; }
