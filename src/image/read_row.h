// One row of pixel bytes from the input stream.
#pragma once
#include <stdint.h>

#include "platform/files.h"

// Reads length bytes; whatever the stream no longer holds is filled with zero bytes.
void read_row(Stream* stream, uint8_t* row, uint16_t length);
