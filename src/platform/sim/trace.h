// The trace of the simulated machine: one text line per machine access, in order, e.g.
//   out 6A 01          in 9A0 01          write16 E000:0004 0001
//   write A800:7F80 128                   read E000:0000 2560
//   bios display_mode FFFF 310C 310C     (mask, value, result)
//   board set_mode 2 0 (mode, result)    board put_rect 160 104 479 104 1
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace sim {

class Trace {
public:
    void add(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void clear() { lines_.clear(); }
    // The lines kept (as they are unless a sink is set), for the tests to read back.
    const std::vector<std::string>& lines() const { return lines_; }
    // Each line handed to the sink as it comes instead of being kept, so that a long run
    // takes no memory for its trace; a null sink drops the lines unmade.
    using Sink = std::function<void(const char* line)>;
    void send_to(Sink sink) {
        sink_ = std::move(sink);
        keep_ = false;
    }
    // Every line that begins with prefix, in order.
    std::vector<std::string> starting_with(const std::string& prefix) const;

private:
    std::vector<std::string> lines_;
    bool keep_ = true;
    Sink sink_;
};

}  // namespace sim
