// Expanded memory emulated in process memory: a pool of 16 KiB pages, taken as handles
// are allocated, and up to 254 named handles. The pool outlives program runs, as an EMS
// driver's memory outlives the programs that use it.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

class EmsPool {
public:
    // 0 pages: no expanded-memory driver is installed.
    explicit EmsPool(uint32_t pages) : total_pages_(pages) {}

    bool present() const { return total_pages_ > 0; }
    uint32_t free_pages() const;
    uint16_t alloc_pages(uint32_t pages);  // 0 when refused
    void release(uint16_t handle);
    void name(uint16_t handle, const char name[8]);
    uint16_t find_named(const char name[8]) const;
    // Moves within the handle's pages: false, and nothing moved, when the region exceeds them.
    bool move_out(uint16_t handle, uint32_t offset, void* destination, uint32_t length) const;
    bool move_in(uint16_t handle, uint32_t offset, const void* source, uint32_t length);

    // Whether conventional memory can spare the 16 KiB transfer buffer of a file copy.
    bool transfer_buffer_free() const { return transfer_buffer_free_; }
    void set_transfer_buffer_free(bool free) { transfer_buffer_free_ = free; }

    // For tests and tools.
    uint16_t handles_in_use() const;
    uint32_t pages_of(uint16_t handle) const;

private:
    struct Handle {
        bool used = false;
        std::array<char, 8> name{};
        std::vector<uint8_t> memory;
    };
    static constexpr uint16_t max_handles = 255;  // handle 0 belongs to the system
    const Handle* get(uint16_t handle) const;

    uint32_t total_pages_;
    bool transfer_buffer_free_ = true;
    std::array<Handle, max_handles> handles_{};
};

// The pool that the emm_ operations serve; none means no driver.
void ems_pool_install(EmsPool* pool);
