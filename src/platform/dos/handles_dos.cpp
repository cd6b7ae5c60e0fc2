#include "platform/dos/handles_dos.h"

#include "platform/dos/interrupt.h"
#include "platform/files.h"

namespace {

uint16_t offset_of(const void* pointer) { return (uint16_t)(uintptr_t)pointer; }

// AX on success, -1 when DOS sets the carry flag.
int32_t call_dos(Registers& r) {
    interrupt(int_dos, &r);
    return r.carry() ? -1 : (int32_t)(uint16_t)r.eax;
}

int16_t open_handle(uint16_t function, const char* path) {
    Registers r;
    r.eax = function;
    r.edx = offset_of(path);
    return (int16_t)call_dos(r);
}

// Functions 3Fh and 40h: bytes between the handle and DS:DX.
int32_t transfer(uint16_t function, int16_t handle, const void* bytes, uint16_t length) {
    Registers r;
    r.eax = function;
    r.ebx = (uint16_t)handle;
    r.ecx = length;
    r.edx = offset_of(bytes);
    return call_dos(r);
}

}  // namespace

int16_t dos_open_read(const char* path) { return open_handle(0x3D00, path); }

int16_t dos_create(const char* path) { return open_handle(0x3C00, path); }  // CX 0: normal file

int32_t dos_read(int16_t handle, void* buffer, uint16_t length) {
    return transfer(0x3F00, handle, buffer, length);
}

int32_t dos_write(int16_t handle, const void* bytes, uint16_t length) {
    return transfer(0x4000, handle, bytes, length);
}

int32_t dos_seek(int16_t handle, int32_t offset, uint8_t origin) {
    Registers r;
    r.eax = 0x4200 | origin;
    r.ebx = (uint16_t)handle;
    r.ecx = (uint16_t)((uint32_t)offset >> 16);
    r.edx = (uint16_t)offset;
    interrupt(int_dos, &r);
    if (r.carry()) return -1;
    return (int32_t)(((r.edx & 0xFFFF) << 16) | (r.eax & 0xFFFF));
}

int16_t dos_close_checked(int16_t handle) {
    Registers r;
    r.eax = 0x3E00;
    r.ebx = (uint16_t)handle;
    return call_dos(r) < 0 ? -1 : 0;
}

void dos_close(int16_t handle) { dos_close_checked(handle); }
