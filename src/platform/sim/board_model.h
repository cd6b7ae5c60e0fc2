// The simulated accelerator board: a 1024 x 768 frame in the pixel format of its mode (2: one
// palette index per pixel; 15: 5-6-5), a 256-entry palette, the monitor-output selection,
// and the routines of the board's driver over them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

class BoardModel {
public:
    enum : int { width = 1024, height = 768, idle_mode = 0 };

    explicit BoardModel(bool present);

    bool present() const { return present_; }
    int16_t set_mode(int16_t mode);
    void clear();
    void output(int16_t on) { output_ = on != 0; }
    void fill(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t value);
    void set_color(const uint8_t rgb[3], int16_t index);
    void put_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t kind, const void* pixels);
    void restore(int16_t keep_palette);

    int16_t mode() const { return mode_; }
    bool output_selected() const { return output_; }
    // A pixel as the mode stores it: a palette index (mode 2) or a 5-6-5 word (mode 15).
    uint16_t pixel(int x, int y) const { return frame_[(size_t)y * width + x]; }
    const uint8_t* color(int index) const { return palette_[index]; }  // red, green, blue
    bool mode_recorded() const { return recorded_; }

private:
    void store(int x, int y, uint16_t value);

    bool present_;
    // The board shows nothing of the program's before its first mode set.
    int16_t mode_ = idle_mode;
    bool output_ = false;  // the monitor shows the PC-98's own picture
    bool recorded_ = false;
    int16_t recorded_mode_ = idle_mode;
    bool recorded_output_ = false;
    std::vector<uint16_t> frame_;
    uint8_t palette_[256][3] = {};
};

}  // namespace sim
