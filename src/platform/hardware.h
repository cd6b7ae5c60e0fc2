// Direct machine access: byte ports and memory at segment:offset.
#pragma once
#include <stdint.h>

void port_out(uint16_t port, uint8_t value);
uint8_t port_in(uint16_t port);

void mem_write16(uint16_t segment, uint16_t offset, uint16_t value);
void mem_write(uint16_t segment, uint16_t offset, const void* bytes, uint16_t length);
void mem_read(uint16_t segment, uint16_t offset, void* bytes, uint16_t length);
