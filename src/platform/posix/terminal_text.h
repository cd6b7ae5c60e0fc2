// The console's bytes as a person at a terminal reads them: the program's Shift-JIS text in
// the terminal's character set, file names as the host's bytes (they are the host's names)
// with their control characters shown as '?'. Anywhere else the bytes go out as they are.
// The host converter, paclook-sim and paclook-view all show their console through it.
#pragma once
#include <iconv.h>

#include <cstddef>
#include <string>

// The character set the locale gives text on a terminal: "UTF-8" for the C or POSIX
// locale, as terminals are today.
std::string locale_charset();

class TerminalText {
public:
    // For descriptor fd: the locale's character set when it is a terminal, else unchanged.
    static TerminalText for_descriptor(int fd);
    // For a terminal in that character set; "" keeps every byte as it is.
    explicit TerminalText(const std::string& charset);
    ~TerminalText();
    TerminalText(TerminalText&& other) noexcept;
    TerminalText(const TerminalText&) = delete;
    TerminalText& operator=(const TerminalText&) = delete;
    TerminalText& operator=(TerminalText&&) = delete;

    bool on_terminal() const { return on_terminal_; }

    // Appends the program's text as the terminal shows it; a character the terminal's set
    // cannot hold becomes '?'.
    void program_text(const char* bytes, size_t length, std::string& out);
    // Appends a file name (or a line that holds one) as the terminal shows it.
    void name(const char* bytes, size_t length, std::string& out) const;
    // Appends lines that hold names, each as name() shows it, their line feeds kept.
    void name_lines(const std::string& lines, std::string& out) const;

private:
    bool on_terminal_ = false;
    bool utf8_ = false;
    iconv_t from_shift_jis_ = (iconv_t)-1;  // none: the text is shown as it is
};

// Text typed on the desktop (UTF-8) as the Shift-JIS a PC-98 keyboard gives; what
// Shift-JIS cannot hold is dropped.
std::string shift_jis_from_utf8(const std::string& text);
