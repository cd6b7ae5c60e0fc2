// The PC-98 under DOS: the machine detection and the BIOS calls (interrupt 18h), then the
// ports and memory at segment:offset, reached with the 386's own instructions.
#include "platform/bios.h"
#include "platform/dos/interrupt.h"
#include "platform/hardware.h"

namespace {

// The PC-98 BIOS work-area byte whose bit 6 tells of the extended display functions.
enum : uint16_t { bios_flags_segment = 0x0000, bios_flags_offset = 0x045C };
enum : uint8_t { extended_display_bit = 0x40 };

// An IBM-compatible video BIOS answers function 0Fh with the column count in AH; on a
// PC-98 nothing of the kind answers and AH keeps its value.
bool has_ibm_video_bios() {
    Registers r;
    r.eax = 0x0F00;
    interrupt(int_video, &r);
    return r.ah() != 0x0F;
}

bool has_extended_display() {
    uint8_t flags;
    mem_read(bios_flags_segment, bios_flags_offset, &flags, 1);
    return (flags & extended_display_bit) != 0;
}

Registers bios_call(uint8_t function) {
    Registers r;
    r.eax = (uint32_t)function << 8;
    interrupt(int_pc98_bios, &r);
    return r;
}

}  // namespace

uint16_t machine_detect(void) {
    if (has_ibm_video_bios()) return 0;
    uint16_t flags = machine_pc98;
    if (has_extended_display()) flags |= machine_extended_bios;
    return flags;
}

// No resident 30-line extension can be addressed from here: it counts as not installed.
void line30_suspend(void) {}
void line30_resume(void) {}

uint16_t bios_display_mode(uint16_t mask, uint16_t value) {
    if (!has_extended_display()) return 0;
    Registers read = bios_call(0x31);  // AL: mode byte, BH: layout byte
    uint16_t word = (uint16_t)(((read.ebx & 0xFF00)) | (read.eax & 0x00FF));
    if (mask == 0) return word;
    word = (uint16_t)((word & ~mask) | (value & mask));
    Registers set;
    set.eax = 0x3000 | (word & 0x00FF);
    set.ebx = word & 0xFF00;
    interrupt(int_pc98_bios, &set);
    return word;
}

void text_on(void) { bios_call(0x0C); }
void text_off(void) { bios_call(0x0D); }
void graphics_on(void) { bios_call(0x40); }

// The graphic charger in its tile-write mode puts the tile bytes (all 0) into all four
// planes at every byte written to the first plane's window.
void clear_planes(void) {
    enum : uint16_t { grcg_mode = 0x7C, grcg_tile = 0x7E, plane_segment = 0xA800 };
    enum : uint16_t { plane_bytes = 640 / 8 * 400 };
    port_out(grcg_mode, 0x80);
    for (int i = 0; i < 4; ++i) port_out(grcg_tile, 0x00);
    static const uint8_t any[256] = {};
    for (uint16_t at = 0; at < plane_bytes; at += sizeof any) {
        uint16_t n = plane_bytes - at < sizeof any ? (uint16_t)(plane_bytes - at) : sizeof any;
        mem_write(plane_segment, at, any, n);
    }
    port_out(grcg_mode, 0x00);
}

void port_out(uint16_t port, uint8_t value) {
    asm volatile("outb %0, %1" : : "a"(value), "Nd"(port));
}

uint8_t port_in(uint16_t port) {
    uint8_t value;
    asm volatile("inb %1, %0" : "=a"(value) : "Nd"(port));
    return value;
}

void mem_write16(uint16_t segment, uint16_t offset, uint16_t value) {
    asm volatile("pushw %%es\n\tmovw %0, %%es\n\tmovw %2, %%es:(%1)\n\tpopw %%es"
                 :
                 : "r"(segment), "b"(offset), "r"(value)
                 : "memory");
}

// ES:DI is the target of a string move; our data stays the source through DS:SI.
void mem_write(uint16_t segment, uint16_t offset, const void* bytes, uint16_t length) {
    uint16_t source = (uint16_t)(uintptr_t)bytes;
    asm volatile("pushw %%es\n\tmovw %3, %%es\n\tcld\n\trep movsb\n\tpopw %%es"
                 : "+S"(source), "+D"(offset), "+c"(length)
                 : "r"(segment)
                 : "memory");
}

// The source segment goes into DS for the move; the stack segment keeps our data in reach.
void mem_read(uint16_t segment, uint16_t offset, void* bytes, uint16_t length) {
    uint16_t target = (uint16_t)(uintptr_t)bytes;
    asm volatile("pushw %%ds\n\tmovw %3, %%ds\n\tcld\n\trep movsb\n\tpopw %%ds"
                 : "+S"(offset), "+D"(target), "+c"(length)
                 : "r"(segment)
                 : "memory");
}
