// The BIOS and hardware operations on the simulated PC-98: each one counts as machine
// activity, goes into the trace and acts on the machine's model.
#include "platform/bios.h"
#include "platform/hardware.h"
#include "platform/sim/machine.h"

namespace {

// A service of the BIOS or of the 30-line extension, without arguments or result.
void bios_call(const char* call, void (sim::Pc98Model::*service)()) {
    sim::Hardware& hw = sim::hardware_accessed();
    hw.trace.add("bios %s", call);
    (hw.pc98.*service)();
}

// INT 18h AH=0Ch, 0Dh, 40h: a screen shown or hidden.
void show_screen(const char* call, bool sim::Pc98Model::*screen, bool shown) {
    sim::Hardware& hw = sim::hardware_accessed();
    hw.trace.add("bios %s", call);
    if (hw.pc98.is_pc98()) hw.pc98.*screen = shown;
}

}  // namespace

uint16_t machine_detect(void) {
    sim::Hardware& hw = sim::hardware_accessed();
    uint16_t flags = hw.pc98.machine_flags();
    hw.trace.add("bios machine_detect %04X", flags);
    return flags;
}

void line30_suspend(void) { bios_call("line30_suspend", &sim::Pc98Model::line30_suspend); }

void line30_resume(void) { bios_call("line30_resume", &sim::Pc98Model::line30_resume); }

uint16_t bios_display_mode(uint16_t mask, uint16_t value) {
    sim::Hardware& hw = sim::hardware_accessed();
    uint16_t word = hw.pc98.display_mode(mask, value);
    hw.trace.add("bios display_mode %04X %04X %04X", mask, value, word);
    return word;
}

void text_on(void) { show_screen("text_on", &sim::Pc98Model::text_shown, true); }
void text_off(void) { show_screen("text_off", &sim::Pc98Model::text_shown, false); }
void graphics_on(void) { show_screen("graphics_on", &sim::Pc98Model::graphics_shown, true); }

void clear_planes(void) { bios_call("clear_planes", &sim::Pc98Model::clear_planes); }

void port_out(uint16_t port, uint8_t value) {
    sim::Hardware& hw = sim::hardware_accessed();
    hw.trace.add("out %X %02X", port, value);
    hw.pc98.out(port, value);
}

uint8_t port_in(uint16_t port) {
    sim::Hardware& hw = sim::hardware_accessed();
    uint8_t value = hw.pc98.in(port);
    hw.trace.add("in %X %02X", port, value);
    return value;
}

void mem_write16(uint16_t segment, uint16_t offset, uint16_t value) {
    sim::Hardware& hw = sim::hardware_accessed();
    hw.trace.add("write16 %04X:%04X %04X", segment, offset, value);
    const uint8_t bytes[2] = {(uint8_t)value, (uint8_t)(value >> 8)};
    hw.pc98.write(segment, offset, bytes, 2);
}

void mem_write(uint16_t segment, uint16_t offset, const void* bytes, uint16_t length) {
    sim::Hardware& hw = sim::hardware_accessed();
    hw.trace.add("write %04X:%04X %u", segment, offset, length);
    hw.pc98.write(segment, offset, static_cast<const uint8_t*>(bytes), length);
}

void mem_read(uint16_t segment, uint16_t offset, void* bytes, uint16_t length) {
    sim::Hardware& hw = sim::hardware_accessed();
    hw.trace.add("read %04X:%04X %u", segment, offset, length);
    hw.pc98.read(segment, offset, static_cast<uint8_t*>(bytes), length);
}
