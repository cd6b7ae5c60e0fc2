// A PNG writer of our own: 8-bit RGB, no interlace, one IDAT of zlib data compressed with
// the fixed Huffman codes of deflate and a small LZ77 search; CRC-32 and Adler-32 by hand.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace png {

// The PNG file for width x height pixels of red, green, blue bytes, rows top to bottom.
std::vector<uint8_t> encode_rgb(int width, int height, const std::vector<uint8_t>& rgb);
bool write_rgb(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);

uint32_t crc32(const uint8_t* bytes, size_t length, uint32_t crc = 0);
uint32_t adler32(const uint8_t* bytes, size_t length);
// A zlib stream (RFC 1950) holding bytes as fixed-Huffman deflate blocks (RFC 1951).
std::vector<uint8_t> zlib_compress(const std::vector<uint8_t>& bytes);

}  // namespace png
