#include "bmp_check.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/messages.h"

namespace fuzz {

namespace {

uint32_t u32(const fixture::Bytes& b, size_t at) {
    return (uint32_t)(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | ((uint32_t)b[at + 3] << 24));
}

}  // namespace

void fail(const std::string& why) {
    std::fprintf(stderr, "paclook fuzz check failed: %s\n", why.c_str());
    std::abort();
}

void check_bmp_complete(const fixture::Bytes& bmp, const std::string& name) {
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M') fail(name + ": no BMP header");
    uint32_t width = u32(bmp, 18), height = u32(bmp, 22), bits = bmp[28] | (bmp[29] << 8);
    if (bits != 4 && bits != 8 && bits != 24) fail(name + ": bit depth " + std::to_string(bits));
    uint32_t colours = bits == 24 ? 0 : 1u << bits;
    uint64_t row = ((uint64_t)width * bits + 31) / 32 * 4;
    uint64_t offset = 54 + 4 * (uint64_t)colours;
    if (u32(bmp, 10) != offset) fail(name + ": pixel offset");
    if (u32(bmp, 34) != row * height) fail(name + ": image size");
    if (u32(bmp, 2) != offset + row * height) fail(name + ": file size field");
    if (bmp.size() != offset + row * height)
        fail(name + ": file holds " + std::to_string(bmp.size()));
}

bool ended_by_full_disk(const std::string& console) {
    std::string failed = std::string(msg_cannot_write) + "\n";
    return console.size() >= failed.size() &&
           console.compare(console.size() - failed.size(), failed.size(), failed) == 0;
}

}  // namespace fuzz
