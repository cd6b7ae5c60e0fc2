// The free space of the disk that output goes to, for showing what a full disk does.
#pragma once
#include <cstdint>

// -1: unlimited (the host's own disk); n >= 0: n more bytes fit.
void write_limit_set(int64_t bytes);
// How many of count items of item_size still fit; takes their bytes from what is left.
uint16_t write_limit_take(uint16_t item_size, uint16_t count);
