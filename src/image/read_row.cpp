#include "image/read_row.h"

#include <string.h>

#include "archive/ef_stream.h"

void read_row(Stream* stream, uint8_t* row, uint16_t length) {
    uint16_t got = ef_read(row, 1, length, stream);
    if (got < length) memset(row + got, 0, (size_t)(length - got));
}
