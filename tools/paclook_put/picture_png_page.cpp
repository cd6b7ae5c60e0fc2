// PNG files in the web module, which holds no PNG library: the page decodes them (its
// png_read.js, with the transformations the host's libpng is asked for) and hands the
// picture back in a block of the module's memory: the palette's RGBA, then the rows.
#include <emscripten.h>

#include <cstdlib>

#include "picture_png.h"

namespace put {
namespace {

enum Fact { width, height, indexed, alpha, palette_entries, facts };

EM_JS(uint8_t*, page_png_read, (const uint8_t* bytes, int length, int* facts), {
    const got = Module.paclookPngRead(HEAPU8.slice(bytes, bytes + length));
    if (!got || got.error) return 0;
    const block = _malloc(Math.max(1, got.palette.length + got.data.length));
    if (!block) return 0;
    HEAPU8.set(got.palette, block);
    HEAPU8.set(got.data, block + got.palette.length);
    const told =
        [ got.width, got.height, got.indexed ? 1 : 0, got.alpha ? 1 : 0, got.palette.length / 4 ];
    HEAP32.set(told, facts >> 2);
    return block;
});

}  // namespace

std::string read_png(const std::vector<uint8_t>& bytes, Picture* p) {
    int told[facts] = {};
    uint8_t* block = page_png_read(bytes.data(), (int)bytes.size(), told);
    if (!block) return "not a PNG file that can be read";
    p->width = told[width];
    p->height = told[height];
    p->indexed = told[indexed] != 0;
    p->alpha = told[alpha] != 0;
    const uint8_t* entry = block;
    for (int i = 0; i < told[palette_entries]; ++i, entry += 4)
        p->palette.push_back(Rgba{entry[0], entry[1], entry[2], entry[3]});
    std::string refusal = fill_png_pixels(p, entry);
    std::free(block);
    return refusal;
}

}  // namespace put
