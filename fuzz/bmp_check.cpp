#include "bmp_check.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fixture/bmp_header.h"
#include "shared/messages.h"

namespace fuzz {

void fail(const std::string& why) {
    std::fprintf(stderr, "paclook fuzz check failed: %s\n", why.c_str());
    std::abort();
}

void check_bmp_complete(const fixture::Bytes& bmp, const std::string& name) {
    fixture::BmpHeader h;
    if (!fixture::read_bmp_header(bmp, &h)) fail(name + ": no BMP header");
    if (h.bits != 4 && h.bits != 8 && h.bits != 24)
        fail(name + ": bit depth " + std::to_string(h.bits));
    uint64_t offset = fixture::bmp_headers_size + 4 * (uint64_t)h.colours();
    uint64_t image = h.stride() * h.height;
    if (h.pixel_offset != offset) fail(name + ": pixel offset");
    if (h.image_size != image) fail(name + ": image size");
    if (h.file_size != offset + image) fail(name + ": file size field");
    if (bmp.size() != offset + image) fail(name + ": file holds " + std::to_string(bmp.size()));
}

bool ended_by_full_disk(const std::string& console) {
    std::string failed = std::string(msg_cannot_write) + "\n";
    return console.size() >= failed.size() &&
           console.compare(console.size() - failed.size(), failed.size(), failed) == 0;
}

}  // namespace fuzz
