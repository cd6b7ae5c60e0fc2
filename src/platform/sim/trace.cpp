#include "platform/sim/trace.h"

#include <cstdarg>
#include <cstdio>

namespace sim {

void Trace::add(const char* format, ...) {
    if (!keep_ && !sink_) return;
    char line[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (keep_)
        lines_.emplace_back(line);
    else
        sink_(line);
}

std::vector<std::string> Trace::starting_with(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : lines_)
        if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
    return found;
}

}  // namespace sim
