// A machine that is no PC-98, such as an IBM compatible: no PC-98 BIOS, ports or graphics
// memory answer (the board's answers are board_none.cpp's), so every run is a conversion.
// The operations behave as they would on such a machine.
#include <cstring>

#include "platform/bios.h"
#include "platform/hardware.h"

uint16_t machine_detect(void) { return 0; }
void line30_suspend(void) {}
void line30_resume(void) {}
uint16_t bios_display_mode(uint16_t, uint16_t) { return 0; }
void text_on(void) {}
void text_off(void) {}
void graphics_on(void) {}
void clear_planes(void) {}

void port_out(uint16_t, uint8_t) {}
uint8_t port_in(uint16_t) { return 0xFF; }  // nothing drives the bus
void mem_write16(uint16_t, uint16_t, uint16_t) {}
void mem_write(uint16_t, uint16_t, const void*, uint16_t) {}
void mem_read(uint16_t, uint16_t, void* bytes, uint16_t length) {
    std::memset(bytes, 0xFF, length);
}
