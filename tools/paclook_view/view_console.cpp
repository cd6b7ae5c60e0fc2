#include "paclook_view/view_console.h"

#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>

#include "paclook_view/view_text.h"

namespace view {

// The host converter's rule: a person at a UTF-8 terminal reads the text transcoded.
Console::Console() {
    if (!isatty(STDOUT_FILENO)) return;
    std::setlocale(LC_CTYPE, "");
    transcode_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

int Console::write(const char* bytes, size_t length) {
    int bells = 0;
    std::string kept;
    for (size_t i = 0; i < length; ++i) {
        char c = bytes[i];
        if (c == '\a') ++bells;
        if (c == '\n') {
            line_.clear();
            pauses_ = 0;
            ++lines_ended_;
        } else if ((unsigned char)c >= 0x20) {
            line_ += c;
        }
        if (!transcode_ || c != '\a') kept += c;
    }
    std::string out = transcode_ ? utf8_from_shift_jis(kept) : kept;
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return bells;
}

std::string Console::current_line() const { return utf8_from_shift_jis(line_); }

}  // namespace view
