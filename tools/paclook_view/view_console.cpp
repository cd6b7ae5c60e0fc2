#include "paclook_view/view_console.h"

#include <unistd.h>

#include <cstdio>

#include "shared/messages.h"

namespace view {

Console::Console() : terminal_(TerminalText::for_descriptor(STDOUT_FILENO)) {}

int Console::write(const char* bytes, size_t length, sim::ConsoleText kind) {
    std::string out;
    int bells = 0;
    if (kind == sim::ConsoleText::name) {
        terminal_.name(bytes, length, out);
        title_.name(bytes, length, line_);
        title_.name(bytes, length, name_);
    } else {
        std::string kept, line_text;
        for (size_t i = 0; i < length; ++i) {
            char c = bytes[i];
            if (c == '\a') ++bells;
            if (c == '\n') {
                note_unsupported();
                raw_.clear();
                name_.clear();
                line_.clear();
                line_text.clear();
                pauses_ = 0;
                ++lines_ended_;
            } else if ((unsigned char)c >= 0x20) {
                line_text += c;
                raw_ += c;
            }
            if (!terminal_.on_terminal() || c != '\a') kept += c;
        }
        title_.program_text(line_text.data(), line_text.size(), line_);
        terminal_.program_text(kept.data(), kept.size(), out);
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return bells;
}

void Console::note_unsupported() {
    // The note's text without its leading tab, which raw_ leaves out.
    if (raw_.find(msg_unsupported + 1) != std::string::npos) passed_over_.push_back(name_);
}

std::vector<std::string> Console::passed_over() {
    std::vector<std::string> names;
    names.swap(passed_over_);
    return names;
}

}  // namespace view
