#include "platform/hosted/write_limit.h"

static int64_t bytes_left = -1;

void write_limit_set(int64_t bytes) { bytes_left = bytes; }

uint16_t write_limit_take(uint16_t item_size, uint16_t count) {
    if (bytes_left < 0 || item_size == 0) return count;
    int64_t fit = bytes_left / item_size;
    uint16_t allowed = fit < count ? (uint16_t)fit : count;
    bytes_left -= (int64_t)allowed * item_size;
    return allowed;
}
