#include "platform/dos/interrupt.h"

extern "C" void interrupt_10(Registers*);
extern "C" void interrupt_18(Registers*);
extern "C" void interrupt_21(Registers*);
extern "C" void interrupt_67(Registers*);

uint16_t data_segment(void) {
    uint16_t segment;
    asm volatile("movw %%ss, %0" : "=r"(segment));
    return segment;
}

void interrupt(uint8_t number, Registers* registers) {
    uint16_t own = data_segment();
    if (registers->ds == 0) registers->ds = own;
    if (registers->es == 0) registers->es = own;
    // INT takes its number as an immediate, so each interrupt has its own entry.
    switch (number) {
    case int_video: interrupt_10(registers); break;
    case int_pc98_bios: interrupt_18(registers); break;
    case int_dos: interrupt_21(registers); break;
    case int_ems: interrupt_67(registers); break;
    }
}
