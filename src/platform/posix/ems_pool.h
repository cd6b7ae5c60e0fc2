// Expanded memory emulated in process memory: a pool of 16 KiB pages, taken as handles
// are allocated, and up to 254 named handles. The pool outlives program runs, as an EMS
// driver's memory outlives the programs that use it.
//
// A handle's memory is never cleared, as on a real board. A handle reuses the memory of
// the last one released (unless a file was mapped there), whose pages are already in
// place; a large file loaded at the start of a handle is mapped from the file, its pages
// made private only where written.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

class EmsPool {
public:
    // 0 pages: no expanded-memory driver is installed.
    explicit EmsPool(uint32_t pages) : total_pages_(pages) {}
    ~EmsPool();
    EmsPool(const EmsPool&) = delete;
    EmsPool& operator=(const EmsPool&) = delete;

    bool present() const { return total_pages_ > 0; }
    uint32_t free_pages() const;
    uint16_t alloc_pages(uint32_t pages);  // 0 when refused
    void release(uint16_t handle);
    void name(uint16_t handle, const char name[8]);
    uint16_t find_named(const char name[8]) const;
    // Moves within the handle's pages: false, and nothing moved, when the region exceeds them.
    // A mapped file that has shrunk reads as zero bytes past its new end.
    bool move_out(uint16_t handle, uint32_t offset, void* destination, uint32_t length);
    bool move_in(uint16_t handle, uint32_t offset, const void* source, uint32_t length);
    // The region in place, or null when it exceeds the handle's pages.
    const uint8_t* lend(uint16_t handle, uint32_t offset, uint32_t length) const;
    // The region in place, to be written, or null when it exceeds the handle's pages.
    uint8_t* place(uint16_t handle, uint32_t offset, uint32_t length);
    // Fills length bytes at offset from the file descriptor's position, which moves on by
    // them: false when the region exceeds the pages or the file does not hold them all.
    bool load_file(uint16_t handle, uint32_t offset, int fd, uint32_t length);

    // Whether conventional memory can spare the 16 KiB transfer buffer of a file copy.
    bool transfer_buffer_free() const { return transfer_buffer_free_; }
    void set_transfer_buffer_free(bool free) { transfer_buffer_free_ = free; }
    // Files of at least this many bytes are mapped rather than read.
    void set_map_from(uint32_t bytes) { map_from_ = bytes; }

    // For tests and tools.
    uint16_t handles_in_use() const;
    uint32_t pages_of(uint16_t handle) const;

private:
    struct Memory {
        uint8_t* bytes = nullptr;
        size_t size = 0;         // a multiple of the host's page size
        bool from_file = false;  // a file is mapped at its start, under the fault guard
    };
    struct Handle {
        bool used = false;
        std::array<char, 8> name{};
        uint32_t pages = 0;
        Memory memory;
    };
    static constexpr uint16_t max_handles = 255;  // handle 0 belongs to the system
    Handle* get(uint16_t handle);
    const Handle* get(uint16_t handle) const;
    bool fits(const Handle& h, uint32_t offset, uint32_t length) const;
    bool take_memory(size_t size, Memory* memory);
    void give_back(Memory memory);
    bool map_file(Memory* memory, int fd, uint32_t length);

    uint32_t total_pages_;
    bool transfer_buffer_free_ = true;
    uint32_t map_from_ = 1024 * 1024;
    Memory spare_;  // the memory of a released handle, kept for the next one
    std::array<Handle, max_handles> handles_{};
};

// The pool that the emm_ operations serve; none means no driver.
void ems_pool_install(EmsPool* pool);
