// paclook's console output on the viewer's terminal, and what the window title needs from
// it: the name of the file being shown (the program prints it when it starts the file).
#pragma once
#include <cstddef>
#include <string>

namespace view {

class Console {
public:
    Console();
    // Writes the program's bytes: transcoded to UTF-8 without the bell on a UTF-8 terminal
    // (the window sounds it), unchanged anywhere else. Returns how many bells they hold.
    int write(const char* bytes, size_t length);
    // The current line's text so far, in UTF-8: the file name while its images are shown.
    std::string current_line() const;
    // Pauses counted since the current line started.
    int next_pause() { return ++pauses_; }
    // How many lines have ended: which line, and so which file, is being shown.
    int lines_ended() const { return lines_ended_; }

private:
    bool transcode_ = false;
    std::string line_;  // Shift-JIS
    int pauses_ = 0;
    int lines_ended_ = 0;
};

}  // namespace view
