// Expanded memory emulated in process memory: the emm_ operations over the pool in use.
#include "platform/ems.h"
#include "platform/files.h"
#include "platform/posix/disc_files.h"
#include "platform/posix/ems_pool.h"

static EmsPool* pool = nullptr;

void ems_pool_install(EmsPool* installed) { pool = installed; }

int16_t emm_detect(void) { return pool && pool->present() ? 1 : 0; }

EmsHandle emm_alloc(int32_t bytes) {
    if (!pool || bytes <= 0) return 0;
    uint32_t pages = ((uint32_t)bytes + ems_page_bytes - 1) / ems_page_bytes;
    return pool->alloc_pages(pages);
}

void emm_name_handle(EmsHandle handle, const char name[8]) {
    if (pool) pool->name(handle, name);
}

EmsHandle emm_find_named(const char name[8]) { return pool ? pool->find_named(name) : 0; }

void emm_release(EmsHandle handle) {
    if (pool) pool->release(handle);
}

void emm_copy_out(EmsHandle handle, int32_t offset, void* destination, int32_t length) {
    if (pool && offset >= 0 && length >= 0)
        pool->move_out(handle, (uint32_t)offset, destination, (uint32_t)length);
}

const void* emm_lend(EmsHandle handle, int32_t offset, int32_t length) {
    if (!pool || offset < 0 || length < 0) return nullptr;
    return pool->lend(handle, (uint32_t)offset, (uint32_t)length);
}

// Straight from the file into the pages: the transfer buffer a DOS copy needs is only
// asked about, so that a machine without one still refuses.
int32_t emm_load_file(int16_t dos_handle, EmsHandle handle, int32_t offset, int32_t length) {
    if (!pool || offset < 0 || length < 0 || !pool->transfer_buffer_free()) return -1;
    if (disc_handle(dos_handle)) {
        // A file on a disc image: its user data straight from the image into the pages.
        uint8_t* at = pool->place(handle, (uint32_t)offset, (uint32_t)length);
        return at && disc_handle_read(dos_handle, at, (uint32_t)length) == length ? length : -1;
    }
    return pool->load_file(handle, (uint32_t)offset, dos_handle, (uint32_t)length) ? length : -1;
}
