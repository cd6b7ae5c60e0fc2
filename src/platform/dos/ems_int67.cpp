// Expanded memory through the LIM EMS 4.0 driver (interrupt 67h).
#include <string.h>

#include "platform/dos/interrupt.h"
#include "platform/ems.h"
#include "platform/hardware.h"
#include "shared/bytes.h"

namespace {

enum : uint8_t { memory_conventional = 0, memory_expanded = 1 };

// One end of a move: conventional memory at segment:offset, or a handle's logical page and
// the offset within it.
struct MoveEnd {
    uint8_t type;
    EmsHandle handle;
    uint16_t offset;
    uint16_t segment_or_page;
};

MoveEnd conventional(uint16_t segment, uint16_t offset) {
    return {memory_conventional, 0, offset, segment};
}

MoveEnd expanded(EmsHandle handle, int32_t byte_offset) {
    return {memory_expanded, handle, (uint16_t)(byte_offset % ems_page_bytes),
            (uint16_t)(byte_offset / ems_page_bytes)};
}

// The request record of function 5700h, 18 bytes:
//   0 length (32 bits) | 4 source type, handle, offset, segment or page | 11 destination
void put_end(uint8_t* at, const MoveEnd& end) {
    at[0] = end.type;
    put_u16(at + 1, end.handle);
    put_u16(at + 3, end.offset);
    put_u16(at + 5, end.segment_or_page);
}

bool move_region(const MoveEnd& from, const MoveEnd& to, int32_t length) {
    uint8_t request[18];
    put_u32(request, (uint32_t)length);
    put_end(request + 4, from);
    put_end(request + 11, to);
    Registers r;
    r.eax = 0x5700;
    r.esi = (uint16_t)(uintptr_t)request;
    interrupt(int_ems, &r);
    return r.ah() == 0;
}

// The functions with a name take it at DS:SI; the DOSBox driver reads ES:DI instead.
Registers with_name(uint16_t function, const char name[8]) {
    Registers r;
    r.eax = function;
    r.esi = r.edi = (uint16_t)(uintptr_t)name;
    return r;
}

// 1024 paragraphs of DOS memory (function 48h), outside our data segment; 0 when refused.
uint16_t dos_alloc_transfer_buffer() {
    Registers r;
    r.eax = 0x4800;
    r.ebx = ems_page_bytes / 16;
    interrupt(int_dos, &r);
    return r.carry() ? 0 : (uint16_t)r.eax;
}

void dos_free(uint16_t segment) {
    Registers r;
    r.eax = 0x4900;
    r.es = segment;
    interrupt(int_dos, &r);
}

// Function 3Fh into the transfer buffer: DS points at it for the call.
int32_t dos_read_far(int16_t handle, uint16_t segment, uint16_t length) {
    Registers r;
    r.eax = 0x3F00;
    r.ebx = (uint16_t)handle;
    r.ecx = length;
    r.ds = segment;
    interrupt(int_dos, &r);
    return r.carry() ? -1 : (int32_t)(uint16_t)r.eax;
}

}  // namespace

int16_t emm_detect(void) {
    uint16_t vector[2];  // offset, segment of the interrupt 67h handler
    mem_read(0, int_ems * 4, vector, sizeof vector);
    char signature[8];
    mem_read(vector[1], 10, signature, sizeof signature);
    return memcmp(signature, "EMMXXXX0", 8) == 0 ? 1 : 0;
}

EmsHandle emm_alloc(int32_t bytes) {
    if (bytes <= 0) return 0;  // zero pages: the driver refuses them
    uint32_t pages = ((uint32_t)bytes + ems_page_bytes - 1) / ems_page_bytes;
    if (pages > 0xFFFF) return 0;
    Registers r;
    r.eax = 0x4300;
    r.ebx = pages;
    interrupt(int_ems, &r);
    return r.ah() == 0 ? (EmsHandle)r.edx : 0;
}

void emm_name_handle(EmsHandle handle, const char name[8]) {
    Registers r = with_name(0x5301, name);
    r.edx = handle;
    interrupt(int_ems, &r);
}

EmsHandle emm_find_named(const char name[8]) {
    Registers r = with_name(0x5401, name);
    interrupt(int_ems, &r);
    return r.ah() == 0 ? (EmsHandle)r.edx : 0;
}

void emm_release(EmsHandle handle) {
    Registers r;
    r.eax = 0x4500;
    r.edx = handle;
    interrupt(int_ems, &r);
}

void emm_copy_out(EmsHandle handle, int32_t offset, void* destination, int32_t length) {
    if (offset < 0 || length <= 0) return;
    move_region(expanded(handle, offset),
                conventional(data_segment(), (uint16_t)(uintptr_t)destination), length);
}

const void* emm_lend(EmsHandle, int32_t, int32_t) { return nullptr; }

int32_t emm_load_file(int16_t dos_handle, EmsHandle handle, int32_t offset, int32_t length) {
    if (offset < 0 || length < 0) return -1;
    uint16_t buffer = dos_alloc_transfer_buffer();
    if (buffer == 0) return -1;
    int32_t copied = 0;
    while (copied < length) {
        int32_t left = length - copied;
        uint16_t chunk = left < ems_page_bytes ? (uint16_t)left : (uint16_t)ems_page_bytes;
        if (dos_read_far(dos_handle, buffer, chunk) != chunk ||
            !move_region(conventional(buffer, 0), expanded(handle, offset + copied), chunk)) {
            copied = -1;
            break;
        }
        copied += chunk;
    }
    dos_free(buffer);
    return copied;
}
