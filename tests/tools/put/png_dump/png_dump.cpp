// What paclook-put makes of each picture file named, one line a file, for the web page's
// PNG decoder to be held against: "refused: WHY", or width, height, indexed, alpha, the
// palette's length, the palette as RGBA and the pixels (indices, or RGBA) in hex.
#include <cstdio>
#include <string>
#include <vector>

#include "picture_file.h"

namespace {

void print_hex(const uint8_t* bytes, size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * count);
    for (size_t i = 0; i < count; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    std::fputs(out.c_str(), stdout);
}

void print_colours(const std::vector<put::Rgba>& colours) {
    std::vector<uint8_t> bytes;
    for (const put::Rgba& c : colours) bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
    print_hex(bytes.data(), bytes.size());
}

void dump(const char* path) {
    put::Picture p;
    std::string why = put::read_picture(path, &p);
    if (!why.empty()) {
        std::printf("refused: %s\n", why.c_str());
        return;
    }
    std::printf("%d %d %d %d %zu ", p.width, p.height, p.indexed, p.alpha, p.palette.size());
    print_colours(p.palette);
    std::fputc(' ', stdout);
    if (p.indexed)
        print_hex(p.index.data(), p.index.size());
    else
        print_colours(p.pixels);
    std::fputc('\n', stdout);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) dump(argv[i]);
    return 0;
}
