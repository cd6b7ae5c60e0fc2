// paclook's console output on the viewer's terminal, and what the window title needs from
// it: the name of the file being shown (the program prints it when it starts the file).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/posix/terminal_text.h"
#include "platform/sim/machine.h"

namespace view {

class Console {
public:
    Console();
    // Writes a piece of the program's output as the host converter shows it on a terminal,
    // without the bell (the window sounds it); unchanged anywhere else. Returns how many
    // bells it holds.
    int write(const char* bytes, size_t length, sim::ConsoleText kind);
    // The current line's text so far, in UTF-8: the file name while its images are shown.
    std::string current_line() const { return line_; }
    // Pauses counted since the current line started.
    int next_pause() { return ++pauses_; }
    // How many lines have ended: which line, and so which file, is being shown.
    int lines_ended() const { return lines_ended_; }
    // The files that paclook has passed over as no archive of its game since the last
    // call, in UTF-8.
    std::vector<std::string> passed_over();

private:
    void note_unsupported();

    TerminalText terminal_;
    TerminalText title_{"UTF-8"};
    std::string line_;  // UTF-8
    std::string name_;  // the file of the current line, UTF-8
    std::string raw_;   // the current line's program text, as paclook wrote it
    std::vector<std::string> passed_over_;
    int pauses_ = 0;
    int lines_ended_ = 0;
};

}  // namespace view
