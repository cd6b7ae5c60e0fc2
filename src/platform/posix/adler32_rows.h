// Adler-32, zlib's checksum of the data a zlib stream holds, 32 bytes a step where the
// processor has SSSE3: the PNG writer sums every row it deflates, and zlib's own sum, a
// byte at a time, took a tenth of a PNG conversion.
#pragma once
#include <stddef.h>
#include <stdint.h>

// The checksum adler (1 to start) carried on over length bytes, as zlib's adler32 gives it.
uint32_t adler32_of(uint32_t adler, const uint8_t* data, size_t length);
