#include "png_writer.h"

#include <cstdio>

namespace png {

namespace {

// Bits go out least significant first; Huffman codes are handed over already reversed.
struct BitWriter {
    std::vector<uint8_t>& out;
    uint32_t bits = 0;
    int count = 0;

    void put(uint32_t value, int n) {
        bits |= value << count;
        count += n;
        while (count >= 8) {
            out.push_back((uint8_t)bits);
            bits >>= 8;
            count -= 8;
        }
    }
    void put_code(uint32_t code, int n) {  // a Huffman code, most significant bit first
        uint32_t reversed = 0;
        for (int i = 0; i < n; ++i) reversed |= ((code >> i) & 1) << (n - 1 - i);
        put(reversed, n);
    }
    void flush() {
        if (count > 0) out.push_back((uint8_t)bits);
        bits = 0;
        count = 0;
    }
};

// The fixed literal/length code of RFC 1951, 3.2.6.
void put_symbol(BitWriter& w, int symbol) {
    if (symbol < 144) w.put_code(0x30 + symbol, 8);
    else if (symbol < 256) w.put_code(0x190 + symbol - 144, 9);
    else if (symbol < 280) w.put_code(symbol - 256, 7);
    else w.put_code(0xC0 + symbol - 280, 8);
}

const int length_base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const int length_extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const int distance_base[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                               193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};

void put_match(BitWriter& w, int length, int distance) {
    int l = 28;
    while (length_base[l] > length) --l;
    put_symbol(w, 257 + l);
    w.put(length - length_base[l], length_extra[l]);
    int d = 29;
    while (distance_base[d] > distance) --d;
    w.put_code(d, 5);
    w.put(distance - distance_base[d], d < 4 ? 0 : d / 2 - 1);
}

}  // namespace

uint32_t crc32(const uint8_t* bytes, size_t length, uint32_t crc) {
    crc = ~crc;
    for (size_t i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

uint32_t adler32(const uint8_t* bytes, size_t length) {
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < length; ++i) {
        a = (a + bytes[i]) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

std::vector<uint8_t> zlib_compress(const std::vector<uint8_t>& in) {
    std::vector<uint8_t> out = {0x78, 0x01};
    BitWriter w{out};
    w.put(1, 1);  // one final block
    w.put(1, 2);  // fixed Huffman codes
    // Greedy LZ77 over hash chains of three-byte prefixes, window 32 KiB.
    const int window = 32768, max_probes = 24;
    std::vector<int> head(1 << 15, -1), previous(in.size(), -1);
    auto hash = [&](size_t i) { return (in[i] * 1023u ^ in[i + 1] * 31u ^ in[i + 2]) & 0x7FFF; };
    auto insert = [&](size_t i) {
        if (i + 2 >= in.size()) return;
        uint32_t h = hash(i);
        previous[i] = head[h];
        head[h] = (int)i;
    };
    size_t i = 0;
    while (i < in.size()) {
        int best_length = 0, best_distance = 0;
        if (i + 2 < in.size()) {
            int probes = 0;
            for (int j = head[hash(i)]; j >= 0 && (int)i - j <= window && probes < max_probes; j = previous[j], ++probes) {
                int length = 0;
                while (length < 258 && i + length < in.size() && in[j + length] == in[i + length]) ++length;
                if (length > best_length) best_length = length, best_distance = (int)i - j;
                if (length == 258) break;
            }
        }
        if (best_length >= 3) {
            put_match(w, best_length, best_distance);
            for (int k = 0; k < best_length; ++k) insert(i + k);
            i += best_length;
        } else {
            put_symbol(w, in[i]);
            insert(i);
            ++i;
        }
    }
    put_symbol(w, 256);
    w.flush();
    uint32_t adler = adler32(in.data(), in.size());
    for (int s = 24; s >= 0; s -= 8) out.push_back((uint8_t)(adler >> s));
    return out;
}

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back((uint8_t)(v >> s));
}

void chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    put32(out, (uint32_t)data.size());
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(&out[start], out.size() - start));
}

}  // namespace

std::vector<uint8_t> encode_rgb(int width, int height, const std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put32(header, (uint32_t)width);
    put32(header, (uint32_t)height);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace
    chunk(out, "IHDR", header);
    std::vector<uint8_t> raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        raw.insert(raw.end(), rgb.begin() + (size_t)y * width * 3, rgb.begin() + (size_t)(y + 1) * width * 3);
    }
    chunk(out, "IDAT", zlib_compress(raw));
    chunk(out, "IEND", {});
    return out;
}

bool write_rgb(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> bytes = encode_rgb(width, height, rgb);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace png
