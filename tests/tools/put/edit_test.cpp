// An edited pixel put back changes exactly the TIM bytes that hold it, to the word or index
// that shows what was painted, in every mode and form.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "fixture/patterns.h"
#include "put_runs.h"

using namespace fixture;
using namespace put_test;

namespace {

// Where a TIM's pixel rows begin: behind its header, or behind its CLUT block.
size_t pixels_at(const Bytes& tim) { return (u32_at(tim, 4) & 8) ? 8 + u32_at(tim, 8) + 12 : 20; }

struct Edit {
    const char* what;
    Bytes tim;
    bool png = false;
    bool png_alpha = false;
    // Paints the picture (pixels as read_bmp has them; alpha per pixel when png_alpha).
    std::function<void(Bmp&, std::vector<uint8_t>&)> paint;
    std::vector<std::pair<size_t, uint8_t>> bytes;  // pixel-data offset, new byte
    bool shown_as_painted = true;                   // the colour painted is one paclook writes
};

void set_bgr(Bmp& bmp, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = &bmp.pixels[((size_t)y * bmp.width + x) * 3];
    p[0] = b;
    p[1] = g;
    p[2] = r;
}

std::vector<uint16_t> grey_words(int count) {
    std::vector<uint16_t> words;
    for (int i = 0; i < count; ++i) words.push_back(rgb15(i % 32, i % 32, i % 32));
    return words;
}

Bytes clut8_with_duplicates() {
    std::vector<uint16_t> clut = grey_words(256);
    clut[7] = clut[3];  // two entries of one colour
    return tim_clut8(4, 2, clut, {3, 7, 7, 3, 1, 2, 3, 4});
}

std::vector<Edit> edits() {
    Bytes direct = tim_direct15(4, 2, grey_words(8));
    Bytes clut4 = tim_clut4(4, 2, grey_words(16), {0, 1, 2, 3, 4, 5, 6, 7});
    Bytes clut8 = tim_clut8(4, 2, grey_words(256), {0, 1, 2, 3, 4, 5, 6, 7});
    return {
        {"15-bit red",
         direct,
         false,
         false,
         [](Bmp& b, std::vector<uint8_t>&) { set_bgr(b, 1, 0, 255, 0, 0); },
         {{2, 0x1F}, {3, 0x00}}},
        {"15-bit black is opaque 0x8000",
         direct,
         false,
         false,
         [](Bmp& b, std::vector<uint8_t>&) { set_bgr(b, 2, 1, 0, 0, 0); },
         {{12, 0x00}, {13, 0x80}}},
        {"15-bit between levels to the nearest",
         direct,
         false,
         false,
         [](Bmp& b, std::vector<uint8_t>&) { set_bgr(b, 0, 0, 130, 0, 0); },
         {{0, 0x10}, {1, 0x00}},
         false},
        {"15-bit PNG",
         direct,
         true,
         false,
         [](Bmp& b, std::vector<uint8_t>&) { set_bgr(b, 3, 1, 0, 255, 0); },
         {{14, 0xE0}, {15, 0x03}}},
        {"15-bit PNG alpha 0 is 0x0000",
         direct,
         true,
         true,
         [](Bmp& b, std::vector<uint8_t>& a) {
             set_bgr(b, 1, 0, 0, 0, 0);
             a[1] = 0;
         },
         {{2, 0x00}, {3, 0x00}}},
        {"15-bit PNG alpha 254 sets bit 15",
         direct,
         true,
         true,
         [](Bmp& b, std::vector<uint8_t>& a) {
             set_bgr(b, 1, 0, 255, 0, 0);
             a[1] = 254;
         },
         {{2, 0x1F}, {3, 0x80}}},
        {"4-bit index, its nibble only",
         clut4,
         false,
         false,
         [](Bmp& b, std::vector<uint8_t>&) { b.pixels[1] = 9; },
         {{0, 0x90}}},
        {"4-bit saved as 8-bit, its palette padded",
         clut4,
         false,
         false,
         [](Bmp& b, std::vector<uint8_t>&) {
             b.bits = 8;
             b.palette.resize(4 * 256, 0);
             b.pixels[1] = 9;
         },
         {{0, 0x90}}},
        {"4-bit PNG index",
         clut4,
         true,
         false,
         [](Bmp& b, std::vector<uint8_t>&) { b.pixels[6] = 15; },
         {{3, 0x7F}}},
        {"8-bit index",
         clut8,
         false,
         false,
         [](Bmp& b, std::vector<uint8_t>&) { b.pixels[5] = 200; },
         {{5, 200}}},
    };
}

// The archive of one image, the edit put back: the bytes that changed, and paclook's BMP
// of the result against the painted one.
void expect_edit(const Edit& e) {
    TempDir dir;
    Bytes archive;
    Bmp bmp = one_image_archive(dir, e.tim, &archive);
    // The alpha paclook gives each colour word: of the pixels, or of the CLUT's entries.
    size_t words = bmp.bits <= 8 ? (bmp.bits == 4 ? 16 : 256) : (size_t)bmp.width * bmp.height;
    std::vector<uint8_t> alpha;
    for (size_t i = 0; i < words; ++i) alpha.push_back(alpha_of(u16_at(e.tim, 20 + 2 * i)));
    e.paint(bmp, alpha);
    std::string file = e.png ? "edited.png" : "edited.bmp";
    if (e.png)
        write_png(dir / file, bmp, e.png_alpha ? alpha : std::vector<uint8_t>{});
    else
        dir.write(file, write_bmp(bmp));
    ToolResult r = run_put(dir, {"CHARDATA.PAC", "0=" + file});
    ASSERT_EQ(r.status, 0) << e.what << ": " << r.err;

    size_t tim_at = tim_offset(archive, e.tim);
    Bytes expected = archive;
    for (auto [offset, value] : e.bytes) expected[tim_at + pixels_at(e.tim) + offset] = value;
    EXPECT_TRUE(dir.read("CHARDATA.PAC") == expected) << e.what;
    if (!e.shown_as_painted || e.png_alpha) return;
    std::filesystem::remove_all(dir / "o");
    convert(dir, "CHARDATA.PAC", "o");
    EXPECT_EQ(read_bmp(dir.read("o/CHARDATA.bmp")).pixels, bmp.pixels) << e.what;
}

TEST(PutEdit, OnePixelChangesExactlyItsBytes) {
    for (const Edit& e : edits()) expect_edit(e);
}

// A picture without indices (a 24-bit BMP of a palette image) is mapped back: a pixel whose
// colour is unchanged keeps its index, so duplicate palette colours stay where they were.
TEST(PutEdit, ColoursMapBackToIndicesKeepingDuplicates) {
    TempDir dir;
    Bytes tim = clut8_with_duplicates();
    Bytes archive;
    Bmp indexed = one_image_archive(dir, tim, &archive);
    Bmp rgb{indexed.width, indexed.height, 24, {}, {}};
    for (uint8_t i : indexed.pixels)
        for (int k = 0; k < 3; ++k) rgb.pixels.push_back(indexed.palette[4 * i + k]);
    // Pixel 4 (index 1) painted the colour of entry 5.
    std::copy_n(&indexed.palette[4 * 5], 3, &rgb.pixels[3 * 4]);
    dir.write("CHARDATA.bmp", write_bmp(rgb));
    ToolResult r = run_put(dir, {"CHARDATA.PAC", "CHARDATA.bmp"});
    ASSERT_EQ(r.status, 0) << r.err;
    Bytes expected = archive;
    expected[tim_offset(archive, tim) + pixels_at(tim) + 4] = 5;
    EXPECT_TRUE(dir.read("CHARDATA.PAC") == expected);
}

// A stretched image is taken at its shown height, each TIM row from the lines that show it.
TEST(PutEdit, StretchedImageAtItsShownHeight) {
    TempDir dir;
    Bytes tim = tim_direct15(2, 4, grey_words(8));
    const SizeRow* stretched = nullptr;
    for (const SizeRow& row : size_rows())
        if (row.layout == Layout::offset_table_stretched && row.count == 1) stretched = &row;
    ASSERT_NE(stretched, nullptr);
    Bytes archive;
    Bmp bmp = one_image_archive(dir, tim, &archive, *stretched);
    ASSERT_EQ(bmp.height, 7);
    for (int line = 0; line < 7; ++line)
        if (line * 4 / 7 == 2) set_bgr(bmp, 1, line, 255, 255, 255);
    dir.write("CHARDATA.bmp", write_bmp(bmp));
    ToolResult r = run_put(dir, {"CHARDATA.PAC", "CHARDATA.bmp"});
    ASSERT_EQ(r.status, 0) << r.err;
    Bytes expected = archive;
    size_t tim_at = tim_offset(archive, tim);
    expected[tim_at + 20 + 2 * 5] = 0xFF;
    expected[tim_at + 20 + 2 * 5 + 1] = 0x7F;
    EXPECT_TRUE(dir.read("CHARDATA.PAC") == expected);
}

}  // namespace
