// The screens the viewer has shown, to go back to: each the monitor's picture at a wait,
// packed as PNG where that is smaller, within a bound on the bytes held; the oldest are
// dropped first. Screens are numbered from 0 in the order kept, and keep their numbers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/sim/render.h"

namespace view {

// What the title says of a screen kept.
struct ScreenTag {
    std::string archive;  // the file shown, as paclook printed its name
    int image = 0;        // the image's number in that file, from 1
    int file = 0;         // which file: counted as paclook starts each one
};

enum class Packing {
    raw,  // as the picture is: the fastest to go back to
    png,  // PNG, compressed for speed, where that is smaller than raw
};

// 64 MiB: 72 screens of 640 x 480 even where PNG saves nothing.
constexpr size_t history_bound = size_t(64) << 20;

class History {
public:
    explicit History(size_t bound = history_bound, Packing packing = Packing::png)
        : bound_(bound), packing_(packing) {}

    void keep(const sim::Picture& picture, const ScreenTag& tag);

    bool empty() const { return screens_.empty(); }
    uint64_t first() const { return first_; }                  // the oldest kept
    uint64_t end() const { return first_ + screens_.size(); }  // one past the newest
    sim::Picture picture(uint64_t number) const;
    const ScreenTag& tag(uint64_t number) const { return at(number).tag; }
    // How many of the screens kept are PNG.
    size_t packed_count() const;
    size_t bytes() const { return bytes_; }

private:
    struct Kept {
        int width, height;
        bool packed;
        std::vector<uint8_t> bytes;
        ScreenTag tag;
    };
    const Kept& at(uint64_t number) const { return screens_[(size_t)(number - first_)]; }
    static size_t held(const Kept& kept) {
        return sizeof kept + kept.bytes.capacity() + kept.tag.archive.capacity();
    }

    size_t bound_;
    Packing packing_;
    std::deque<Kept> screens_;
    uint64_t first_ = 0;
    size_t bytes_ = 0;
};

}  // namespace view
