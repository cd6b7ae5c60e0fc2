// The simulated PC-98's display hardware and BIOS: mode flip-flop 2 (port 0x6A), the
// 256-colour status (0x9A0), the graphics GDC's pitch (0xA2/0xA0), the analogue palette
// (0xA8-0xAE), the 256-colour screen behind the bank register and the window at A800:0000,
// the four 16-colour planes (A800, B000, B800, E000) and the BIOS's screen state.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

enum class MachineKind {
    ibm,         // IBM-compatible: no PC-98 BIOS, ports or graphics memory answer
    pc9801,      // PC-98 family without the 256-colour mode
    pc9821_16,   // PC-9821 started in 16-colour mode
    pc9821_256,  // PC-9821 started with the 256-colour mode on
};

class Pc98Model {
public:
    enum : uint32_t {
        plane_bytes = 32768,
        bank_bytes = 32768,
        banks = 10,  // 10 x 32 KiB hold the 307,200-byte screen
        screen_bytes = 640 * 480,
        e_plane_linear = 0xE0000,
    };

    Pc98Model(MachineKind kind, bool line30_installed);

    MachineKind kind() const { return kind_; }
    bool is_pc98() const { return kind_ != MachineKind::ibm; }
    bool has_256() const {
        return kind_ == MachineKind::pc9821_16 || kind_ == MachineKind::pc9821_256;
    }
    uint16_t machine_flags() const;

    void out(uint16_t port, uint8_t value);
    uint8_t in(uint16_t port);
    void write(uint16_t segment, uint16_t offset, const uint8_t* bytes, uint32_t length);
    void read(uint16_t segment, uint16_t offset, uint8_t* bytes, uint32_t length);

    // The BIOS services, and those of the 30-line extension.
    void line30_suspend() { line30_active = false; }
    void line30_resume() { line30_active = line30_installed; }
    uint16_t display_mode(uint16_t mask, uint16_t value);
    void clear_planes();

    // The state, for the renderer and the tests.
    bool analogue = true;  // flip-flop 2 bit 0: 16-colour analogue palette
    bool extended_allowed = false;
    bool mode_256 = false;
    bool lines_480 = false;
    uint16_t bank_a8 = 0;             // E000:0004: the bank shown at A800:0000
    uint16_t bank_b0 = 0;             // E000:0006: the bank shown at B000:0000
    uint8_t gdc_pitch = 40;           // words per line of the 16-colour planes
    uint8_t palette256[256][3] = {};  // green, red, blue, 8 bits
    uint8_t palette16[16][3] = {};    // green, red, blue, 4 bits
    std::vector<uint8_t> vram;        // the 256-colour screen, banks 0 to 9
    std::vector<uint8_t> planes[4];   // blue (A800), red (B000), green (B800), E (E000)
    bool text_shown = true;
    bool graphics_shown = false;
    bool line30_installed = false;
    bool line30_active = false;
    uint16_t bios_mode_word = 0;  // INT 18h AH=31h: layout byte << 8 | mode byte

private:
    uint8_t* byte_at(uint32_t linear);
    void flip_flop(uint8_t value);

    MachineKind kind_;
    uint8_t palette_index_ = 0;
    uint8_t status_select_ = 0;
    bool pitch_pending_ = false;
    uint8_t open_bus_ = 0xFF;
};

}  // namespace sim
