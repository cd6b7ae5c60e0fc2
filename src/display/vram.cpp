#include "display/vram.h"

#include "display/pc9821.h"
#include "platform/hardware.h"

static void select_bank(uint16_t bank) { mem_write16(segment_e000, offset_bank_register, bank); }

void vram_put_row(int16_t x, int16_t y, int16_t length, const uint8_t* row) {
    // No clipping at the left or top edge: such a row is not shown at all.
    if (x < 0 || y < 0 || x >= screen_columns || y >= screen_rows) return;
    if (x + length > screen_columns) length = (int16_t)(screen_columns - x);
    if (length <= 0) return;

    // The linear address needs 19 bits: 640 x 480 = 307,200 bytes.
    uint32_t address = (uint32_t)y * (uint32_t)screen_columns + (uint32_t)x;
    uint16_t bank = (uint16_t)(address >> 15);
    uint16_t offset = (uint16_t)(address & (bank_bytes - 1));
    select_bank(bank);
    if ((uint32_t)offset + (uint32_t)length <= bank_bytes) {
        mem_write(segment_window, offset, row, (uint16_t)length);
        return;
    }
    // At most one split: a row is at most 640 bytes and a bank holds 32,768.
    uint16_t first = (uint16_t)(bank_bytes - offset);
    mem_write(segment_window, offset, row, first);
    select_bank((uint16_t)(bank + 1));
    mem_write(segment_window, 0, row + first, (uint16_t)(length - first));
}

void vram_put_rows(int16_t x, int16_t y, int16_t length, int16_t count, const uint8_t* rows) {
    for (int16_t i = 0; i < count; ++i)
        vram_put_row(x, (int16_t)(y + i), length, rows + (int32_t)i * length);
}
