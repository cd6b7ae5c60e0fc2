#include "platform/posix/ems_pool.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/ems.h"
#include "platform/posix/descriptor_io.h"
#include "platform/posix/fault_guard.h"

namespace {

void unmap(uint8_t* bytes, size_t size) {
    if (bytes) munmap(bytes, size);
}

size_t host_page() {
    static const size_t bytes = (size_t)sysconf(_SC_PAGESIZE);
    return bytes;
}

}  // namespace

EmsPool::~EmsPool() {
    for (Handle& h : handles_) {
        if (h.memory.from_file) fault_guard_forget(h.memory.bytes);
        unmap(h.memory.bytes, h.memory.size);
    }
    unmap(spare_.bytes, spare_.size);
}

uint32_t EmsPool::free_pages() const {
    uint32_t used = 0;
    for (const Handle& h : handles_) used += h.used ? h.pages : 0;
    return total_pages_ - used;
}

// Fresh pages come from the kernel already zero and cost nothing until touched.
bool EmsPool::take_memory(size_t size, Memory* memory) {
    if (spare_.size >= size) {
        *memory = spare_;
        spare_ = Memory{};
        return true;
    }
    // Only one spare is kept, so a larger one replaces it rather than joining it.
    unmap(spare_.bytes, spare_.size);
    spare_ = Memory{};
    void* bytes = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (bytes == MAP_FAILED) return false;
    *memory = Memory{static_cast<uint8_t*>(bytes), size, false};
    return true;
}

void EmsPool::give_back(Memory memory) {
    if (memory.from_file) fault_guard_forget(memory.bytes);
    if (memory.from_file || memory.size < spare_.size) {
        unmap(memory.bytes, memory.size);
        return;
    }
    unmap(spare_.bytes, spare_.size);
    spare_ = Memory{memory.bytes, memory.size, false};
}

uint16_t EmsPool::alloc_pages(uint32_t pages) {
    if (pages == 0 || pages > free_pages()) return 0;
    for (uint16_t i = 1; i < max_handles; ++i) {
        if (handles_[i].used) continue;
        Memory memory;
        if (!take_memory((size_t)pages * ems_page_bytes, &memory)) return 0;
        handles_[i] = Handle{true, {}, pages, memory};
        return i;
    }
    return 0;
}

const EmsPool::Handle* EmsPool::get(uint16_t handle) const {
    if (handle == 0 || handle >= max_handles || !handles_[handle].used) return nullptr;
    return &handles_[handle];
}

EmsPool::Handle* EmsPool::get(uint16_t handle) {
    return const_cast<Handle*>(static_cast<const EmsPool*>(this)->get(handle));
}

void EmsPool::release(uint16_t handle) {
    Handle* h = get(handle);
    if (!h) return;
    give_back(h->memory);
    *h = Handle{};
}

void EmsPool::name(uint16_t handle, const char name[8]) {
    if (Handle* h = get(handle)) std::memcpy(h->name.data(), name, 8);
}

uint16_t EmsPool::find_named(const char name[8]) const {
    for (uint16_t i = 1; i < max_handles; ++i)
        if (handles_[i].used && std::memcmp(handles_[i].name.data(), name, 8) == 0) return i;
    return 0;
}

bool EmsPool::fits(const Handle& h, uint32_t offset, uint32_t length) const {
    uint64_t bytes = (uint64_t)h.pages * ems_page_bytes;
    return offset <= bytes && length <= bytes - offset;
}

bool EmsPool::move_out(uint16_t handle, uint32_t offset, void* destination, uint32_t length) {
    Handle* h = get(handle);
    if (!h || !fits(*h, offset, length)) return false;
    std::memcpy(destination, h->memory.bytes + offset, length);
    return true;
}

const uint8_t* EmsPool::lend(uint16_t handle, uint32_t offset, uint32_t length) const {
    const Handle* h = get(handle);
    return h && fits(*h, offset, length) ? h->memory.bytes + offset : nullptr;
}

uint8_t* EmsPool::place(uint16_t handle, uint32_t offset, uint32_t length) {
    Handle* h = get(handle);
    return h && fits(*h, offset, length) ? h->memory.bytes + offset : nullptr;
}

bool EmsPool::move_in(uint16_t handle, uint32_t offset, const void* source, uint32_t length) {
    Handle* h = get(handle);
    if (!h || !fits(*h, offset, length)) return false;
    std::memcpy(h->memory.bytes + offset, source, length);
    return true;
}

// The file's pages from its current position, over the start of the handle's memory.
bool EmsPool::map_file(Memory* memory, int fd, uint32_t length) {
    off_t position = lseek(fd, 0, SEEK_CUR);
    struct stat st;
    if (position < 0 || position % (off_t)host_page() != 0 || fstat(fd, &st) != 0 ||
        st.st_size - position < (off_t)length)
        return false;
    size_t size = (length + host_page() - 1) / host_page() * host_page();
    // Watched from the start: the file may be cut short at any time while it is held.
    if (!fault_guard_watch(memory->bytes, size, fd, position)) return false;
    void* at =
        mmap(memory->bytes, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, fd, position);
    if (at == MAP_FAILED) {
        fault_guard_forget(memory->bytes);
        return false;
    }
    memory->from_file = true;
    return lseek(fd, position + (off_t)length, SEEK_SET) >= 0;
}

bool EmsPool::load_file(uint16_t handle, uint32_t offset, int fd, uint32_t length) {
    Handle* h = get(handle);
    if (!h || !fits(*h, offset, length)) return false;
    if (offset == 0 && length >= map_from_ && !h->memory.from_file &&
        map_file(&h->memory, fd, length))
        return true;
    return read_fully(fd, h->memory.bytes + offset, length) == (ssize_t)length;
}

uint16_t EmsPool::handles_in_use() const {
    uint16_t n = 0;
    for (const Handle& h : handles_) n += h.used ? 1 : 0;
    return n;
}

uint32_t EmsPool::pages_of(uint16_t handle) const {
    const Handle* h = get(handle);
    return h ? h->pages : 0;
}
