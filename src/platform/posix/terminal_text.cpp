#include "platform/posix/terminal_text.h"

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// "Shift_JIS", "shift-jis" and "SHIFTJIS" name one set: compared upper case without '-'
// and '_'.
std::string folded(const std::string& charset) {
    std::string out;
    for (char c : charset)
        if (c != '-' && c != '_') out += (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
    return out;
}

bool is_shift_jis(const std::string& charset) {
    std::string f = folded(charset);
    return f == "SHIFTJIS" || f == "SJIS" || f == "CP932" || f == "WINDOWS31J" || f == "MSKANJI";
}

const char* locale_name() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return "";
}

// The set a locale's name carries behind its dot ("ja_JP.eucJP@euro" gives "eucJP").
std::string charset_in_name(const std::string& name) {
    size_t dot = name.find('.');
    if (dot == std::string::npos) return "";
    return name.substr(dot + 1, name.find('@', dot) - dot - 1);
}

bool is_lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// What a character the target cannot hold (or a byte that is none) becomes: unmappable in
// its place. A Shift-JIS character is skipped whole; UTF-8 is skipped a byte at a time, its
// continuation bytes being none on their own.
std::string transcoded(iconv_t cd, const char* bytes, size_t length, bool from_shift_jis,
                       const char* unmappable) {
    std::string out;
    char* in = const_cast<char*>(bytes);
    while (length > 0) {
        char buffer[1024];
        char* to = buffer;
        size_t room = sizeof buffer;
        size_t r = iconv(cd, &in, &length, &to, &room);
        out.append(buffer, (size_t)(to - buffer));
        if (r != (size_t)-1 || errno == E2BIG) continue;
        size_t skip = (from_shift_jis && length > 1 && is_lead_byte((unsigned char)*in)) ? 2 : 1;
        out += unmappable;
        in += skip;
        length -= skip;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return out;
}

}  // namespace

std::string locale_charset() {
    std::string name = locale_name();
    if (name.empty() || name == "C" || name == "POSIX") return "UTF-8";
    if (locale_t locale = newlocale(LC_CTYPE_MASK, name.c_str(), (locale_t)0)) {
        std::string charset = nl_langinfo_l(CODESET, locale);
        freelocale(locale);
        return charset;
    }
    // A locale that is not installed still names its set; one that names none is taken
    // as the C locale.
    std::string charset = charset_in_name(name);
    return charset.empty() ? "UTF-8" : charset;
}

TerminalText TerminalText::for_descriptor(int fd) {
    return TerminalText(isatty(fd) ? locale_charset() : std::string());
}

TerminalText::TerminalText(const std::string& charset) {
    if (charset.empty()) return;
    on_terminal_ = true;
    utf8_ = folded(charset) == "UTF8";
    if (!is_shift_jis(charset)) from_shift_jis_ = iconv_open(charset.c_str(), "CP932");
}

TerminalText::~TerminalText() {
    if (from_shift_jis_ != (iconv_t)-1) iconv_close(from_shift_jis_);
}

TerminalText::TerminalText(TerminalText&& other) noexcept
    : on_terminal_(other.on_terminal_), utf8_(other.utf8_), from_shift_jis_(other.from_shift_jis_) {
    other.from_shift_jis_ = (iconv_t)-1;
}

void TerminalText::program_text(const char* bytes, size_t length, std::string& out) {
    if (from_shift_jis_ == (iconv_t)-1)
        out.append(bytes, length);
    else
        out += transcoded(from_shift_jis_, bytes, length, true, "?");
}

void TerminalText::name(const char* bytes, size_t length, std::string& out) const {
    if (!on_terminal_) return (void)out.append(bytes, length);
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = (unsigned char)bytes[i];
        // C0 controls and DEL, and on a UTF-8 terminal the C1 controls (C2 80 to C2 9F),
        // could command the terminal.
        bool c1 = utf8_ && c == 0xC2 && i + 1 < length && (unsigned char)bytes[i + 1] >= 0x80 &&
                  (unsigned char)bytes[i + 1] <= 0x9F;
        if (c1) ++i;
        out += (c < 0x20 || c == 0x7F || c1) ? '?' : (char)c;
    }
}

void TerminalText::name_lines(const std::string& lines, std::string& out) const {
    for (size_t at = 0; at < lines.size();) {
        size_t end = lines.find('\n', at);
        if (end == std::string::npos) end = lines.size();
        name(lines.data() + at, end - at, out);
        if (end < lines.size()) out += '\n';
        at = end + 1;
    }
}

std::string shift_jis_from_utf8(const std::string& text) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == (iconv_t)-1) return "";
    std::string out = transcoded(cd, text.data(), text.size(), false, "");
    iconv_close(cd);
    return out;
}
