// The Linux program's PNG files and palettes (--png, --alpha, --palettes), read back with
// libpng and held against the BMP files of the same run and the TIM's own colour words.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixture/bmp_expect.h"
#include "fixture/console_text.h"
#include "fixture/pac_builder.h"
#include "fixture/png_read.h"
#include "fixture/tim_builder.h"
#include "host_run.h"

using namespace fixture;

namespace {

// The alpha of a colour word: 0x0000 clear, 0x8000 opaque black, bit 15 set 254, else 255.
uint8_t alpha_of(uint16_t word) {
    if (word == 0x0000) return 0;
    if (word == 0x8000) return 255;
    return word & 0x8000 ? 254 : 255;
}

// The inverse: c = ceil(v * 31 / 255) undoes v = c * 255 / 31 truncated; alpha 0 is 0x0000,
// 254 sets bit 15, 255 on black is 0x8000.
uint16_t word_of(const uint8_t* rgb, uint8_t alpha) {
    if (alpha == 0) return 0x0000;
    auto level = [](uint8_t v) { return (v * 31 + 254) / 255; };
    uint16_t word = (uint16_t)(level(rgb[0]) | level(rgb[1]) << 5 | level(rgb[2]) << 10);
    if (alpha == 254 || word == 0) word |= 0x8000;
    return word;
}

// Words of every class in turn, each colour different: 0x0000, 0x8000, bit 15 set, clear.
std::vector<uint16_t> colour_words(size_t count) {
    std::vector<uint16_t> words;
    for (size_t j = 0; j < count; ++j) {
        uint16_t colour = rgb15((int)(j % 31) + 1, (int)(j / 31 % 32), (int)(j * 7 % 32));
        const uint16_t classes[] = {0x0000, 0x8000, (uint16_t)(colour | 0x8000), colour};
        words.push_back(classes[j % 4]);
    }
    return words;
}

const SizeRow& row_of(Layout layout) {
    for (const SizeRow& row : size_rows())
        if (row.layout == layout && row.count == 1) return row;
    throw std::runtime_error("no single-image row");
}

Bytes single_archive(const Bytes& tim, Layout layout = Layout::single_image) {
    return build_pac_for_row(row_of(layout), {tim});
}

// The colour of pixel x of row y (from the top) of a BMP the program wrote, red first.
std::vector<uint8_t> bmp_colour(const Bytes& bmp, uint32_t x, uint32_t y) {
    uint32_t width = u32_at(bmp, 18), height = u32_at(bmp, 22), bits = u16_at(bmp, 28);
    size_t stride = (width * bits + 31) / 32 * 4;
    const uint8_t* row = bmp.data() + u32_at(bmp, 10) + (height - 1 - y) * stride;
    if (bits == 24) return {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
    uint8_t index = bits == 8 ? row[x] : (x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4);
    const uint8_t* entry = bmp.data() + 54 + 4 * index;
    return {entry[2], entry[1], entry[0]};
}

std::vector<uint8_t> png_colour(const Png& png, uint32_t x, uint32_t y) {
    const uint8_t* at = png.samples.data() + (y * png.width + x) * png.channels;
    if (png.colour_type != 3) return {at[0], at[1], at[2]};
    return {png.palette[3 * at[0]], png.palette[3 * at[0] + 1], png.palette[3 * at[0] + 2]};
}

std::string palette_file(const std::string& stem, int k, const std::string& extension) {
    return stem + (k == 0 ? "" : "-p" + std::to_string(k)) + extension;
}

struct Case {
    const char* name;
    PixelMode mode;
    uint16_t clut_width, clut_height;  // the CLUT block's entries: width x height
    int palettes;                      // the files --palettes writes
    Layout layout;
};

// The image of a case: 32 x 8 pixels (32 x 4 in the stretched layout), every entry of the
// palette used, and its CLUT's words.
struct CaseImage {
    TimFields fields;
    Bytes tim;
    std::vector<uint16_t> clut, pixels;
    Bytes indices;
};

CaseImage case_image(const Case& c) {
    CaseImage image;
    uint16_t width = 32, height = c.layout == Layout::offset_table_stretched ? 4 : 8;
    int entries = clut_colours(c.mode);
    if (c.mode == PixelMode::direct15) {
        image.pixels = colour_words((size_t)width * height);
        image.tim = tim_direct15(width, height, image.pixels);
        return image;
    }
    TimFields f;
    f.flags = tim_flags(c.mode);
    f.clut_width = c.clut_width;
    f.clut_height = c.clut_height;
    image.clut = colour_words((size_t)c.clut_width * c.clut_height);
    f.clut = image.clut;
    f.width_words = (uint16_t)(width * bmp_bits(c.mode) / 16);
    f.height = height;
    for (int i = 0; i < width * height; ++i) image.indices.push_back((uint8_t)(i % entries));
    if (c.mode == PixelMode::clut8) {
        f.pixels = image.indices;
    } else {
        for (size_t i = 0; i < image.indices.size(); i += 2)
            f.pixels.push_back((uint8_t)(image.indices[i] | image.indices[i + 1] << 4));
    }
    image.fields = f;
    image.tim = build_tim(f);
    return image;
}

const Case cases[] = {
    {"4-bit, one palette", PixelMode::clut4, 16, 1, 1, Layout::single_image},
    {"4-bit, 16 x 4: four", PixelMode::clut4, 16, 4, 4, Layout::single_image},
    {"4-bit, 16 x 16: sixteen", PixelMode::clut4, 16, 16, 16, Layout::single_image},
    {"4-bit, 256 x 1: sixteen", PixelMode::clut4, 256, 1, 16, Layout::single_image},
    {"4-bit, 24 entries: one whole", PixelMode::clut4, 24, 1, 1, Layout::single_image},
    {"4-bit, 40 entries: two whole", PixelMode::clut4, 40, 1, 2, Layout::single_image},
    {"8-bit, one palette", PixelMode::clut8, 256, 1, 1, Layout::single_image},
    {"8-bit, 256 x 4: four", PixelMode::clut8, 256, 4, 4, Layout::single_image},
    {"8-bit, 256 x 16: sixteen", PixelMode::clut8, 256, 16, 16, Layout::single_image},
    {"15-bit", PixelMode::direct15, 0, 0, 1, Layout::single_image},
    {"15-bit, stretched 7/4", PixelMode::direct15, 0, 0, 1, Layout::offset_table_stretched},
};

// Every palette of every case, as BMP, as PNG and as PNG with alpha: the PNG's pixels are
// the BMP's, its palette the CLUT's colours in their order with the TIM's own indices, its
// alpha the table's, and the stated inverse gives back every word.
TEST(PngOutput, EveryPaletteAsTheBmpWithTheAlphaOfEachWord) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaseImage image = case_image(c);
        TempDir dir;
        dir.write("GAME.PAC", single_archive(image.tim, c.layout));
        for (const char* folder : {"bmp", "png", "alpha"}) dir.make_dir(folder);
        ASSERT_EQ(run_paclook(dir, {"--palettes", "-c", "GAME.PAC", "bmp"}).status, 0);
        ASSERT_EQ(run_paclook(dir, {"--png", "--palettes", "-c", "GAME.PAC", "png"}).status, 0);
        ASSERT_EQ(run_paclook(dir, {"--png", "--alpha", "--palettes", "GAME.PAC", "alpha"}).status,
                  0);
        ASSERT_EQ(dir.list("bmp").size(), (size_t)c.palettes);
        ASSERT_EQ(dir.list("png").size(), (size_t)c.palettes);
        int entries = clut_colours(c.mode);
        for (int k = 0; k < c.palettes; ++k) {
            SCOPED_TRACE("palette " + std::to_string(k));
            Bytes bmp = dir.read("bmp/" + palette_file("GAME", k, ".bmp"));
            std::vector<uint16_t> words(image.clut.begin() + k * entries,
                                        image.clut.begin() + (k + 1) * entries);
            // The BMP of palette k is that of the image with palette k alone as its CLUT.
            std::vector<uint8_t> palette(1024, 0);
            bool stretched = c.layout == Layout::offset_table_stretched;
            Bytes alone = image.tim;
            if (entries > 0) {
                TimFields f = image.fields;
                f.clut = words;
                f.clut_width = (uint16_t)entries;
                f.clut_height = 1;
                alone = build_tim(f);
            }
            EXPECT_EQ(bmp, expected_bmp(alone, &palette, stretched));
            for (bool alpha : {false, true}) {
                Png png;
                std::string name = (alpha ? "alpha/" : "png/") + palette_file("GAME", k, ".png");
                ASSERT_TRUE(read_png(dir.read(name), &png)) << name;
                ASSERT_EQ(png.width, u32_at(bmp, 18));
                ASSERT_EQ(png.height, u32_at(bmp, 22));
                for (uint32_t y = 0; y < png.height; ++y)
                    for (uint32_t x = 0; x < png.width; ++x)
                        ASSERT_EQ(png_colour(png, x, y), bmp_colour(bmp, x, y)) << x << "," << y;
                if (entries > 0) {
                    EXPECT_EQ(png.colour_type, 3);
                    EXPECT_EQ(png.bit_depth, bmp_bits(c.mode));
                    EXPECT_EQ(png.samples, image.indices);
                    ASSERT_EQ(png.palette.size(), 3u * entries);
                    std::vector<uint16_t> back;
                    for (int i = 0; i < entries; ++i) {
                        uint8_t bgr[3];
                        bgr_of(words[i], bgr);
                        EXPECT_EQ(png.palette[3 * i], bgr[2]);
                        EXPECT_EQ(png.palette[3 * i + 2], bgr[0]);
                        if (alpha) back.push_back(word_of(&png.palette[3 * i], png.alpha[i]));
                    }
                    EXPECT_EQ(png.alpha.empty(), !alpha);
                    if (alpha) {
                        EXPECT_EQ(back, words) << "the inverse gives the CLUT back";
                    }
                } else {
                    EXPECT_EQ(png.colour_type, alpha ? 6 : 2);
                    if (!alpha) continue;
                    std::vector<uint16_t> back;
                    for (uint32_t y = 0; y < png.height; ++y)
                        for (uint32_t x = 0; x < png.width; ++x) {
                            const uint8_t* at = &png.samples[(y * png.width + x) * 4];
                            uint32_t source_row = stretched ? y * 4 / 7 : y;
                            uint16_t word = image.pixels[source_row * png.width + x];
                            EXPECT_EQ(at[3], alpha_of(word)) << x << "," << y;
                            back.push_back(word_of(at, at[3]));
                        }
                    if (!stretched) {
                        EXPECT_EQ(back, image.pixels) << "the inverse gives the pixels back";
                    }
                }
            }
        }
    }
}

// A 4-bit image of four palettes (a 16 x 4 CLUT).
Bytes four_palettes() {
    return case_image({"", PixelMode::clut4, 16, 4, 4, Layout::single_image}).tim;
}

// Palette K >= 1 is NAME-pK beside NAME; an image takes a name only where the names of all
// its palettes are free in the run, else the numbered form, the same for BMP and PNG.
TEST(PngOutput, PaletteNamesAndTheirCollisionsInOneRun) {
    struct NameCase {
        const char* name;
        std::vector<std::string> args;  // the archives, then "out"
        std::vector<std::string> written;
        std::string console;  // what follows the banner
    };
    const NameCase name_cases[] = {
        {"one image", {"G.PAC", "out"}, {"G-p1.png", "G-p2.png", "G-p3.png", "G.png"}, "G.PAC\n\n"},
        {"the same archive twice",
         {"G.PAC", "b/G.PAC", "out"},
         {"G-p1.png", "G-p2.png", "G-p3.png", "G.png", "G00-p1.png", "G00-p2.png", "G00-p3.png",
          "G00.png"},
         "G.PAC\nG.PAC -> G00.png\n\n"},
        {"a palette's name taken by another archive's image",
         {"G-p2.PAC", "G.PAC", "out"},
         {"G-p2.png", "G00-p1.png", "G00-p2.png", "G00-p3.png", "G00.png"},
         "G-p2.PAC\nG.PAC -> G00.png\n\n"},
        {"an image's name taken by a palette of another",
         {"G.PAC", "G-p2.PAC", "out"},
         {"G-p1.png", "G-p2.png", "G-p200.png", "G-p3.png", "G.png"},
         "G.PAC\nG-p2.PAC -> G-p200.png\n\n"},
    };
    for (const NameCase& c : name_cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.make_dir("b");
        dir.make_dir("out");
        dir.write("G.PAC", single_archive(four_palettes()));
        dir.write("b/G.PAC", single_archive(four_palettes()));
        dir.write("G-p2.PAC", single_archive(case_image(cases[0]).tim));
        std::vector<std::string> args = {"--png", "--palettes", "-c"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Output o = run_paclook(dir, args);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.out, banner() + c.console);
        EXPECT_EQ(dir.list("out"), c.written);
    }
}

// The PNG is made whole before its file appears: a write that fails leaves no file, and an
// image without pixels, which a PNG cannot hold, is said so and gives none.
TEST(PngOutput, AFailedOrImpossiblePngLeavesNoFile) {
    TempDir dir;
    dir.make_dir("out");
    dir.write("GAME.PAC", single_archive(four_palettes()));
    HostRun run;
    run.args = {"--png", "--palettes", "-c", "GAME.PAC", "out"};
    run.file_size_limit = 100;
    EXPECT_EQ(run_host(dir, run).out, banner() + "GAME.PAC" + cannot_write() + "\n");
    EXPECT_EQ(dir.list("out"), std::vector<std::string>{});

    TimFields empty;
    empty.width_words = 0;
    empty.height = 4;
    dir.write("EMPTY.PAC", single_archive(build_tim(empty)));
    Output o = run_paclook(dir, {"--png", "-c", "EMPTY.PAC", "out"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "paclook: out/EMPTY.png: an image without pixels: no PNG file is written\n");
    EXPECT_EQ(dir.list("out"), std::vector<std::string>{});
}

// A CLUT block that claims more entries than the file holds gives the whole palettes there
// are, to the archive's end.
TEST(PngOutput, ACutTableGivesThePalettesItHolds) {
    TimFields f;
    f.flags = tim_flags(PixelMode::clut4);
    f.clut_width = 16;
    f.clut_height = 2;
    f.clut = colour_words(16 * 2);
    f.clut_length = 12 + 2 * 16 * 100000;
    Bytes tim = build_tim(f);
    Bytes pac = single_archive(tim);
    size_t clut_at =
        (size_t)(std::search(pac.begin(), pac.end(), tim.begin(), tim.end()) - pac.begin()) + 20;
    size_t palettes = (pac.size() - clut_at) / 32;
    ASSERT_GT(palettes, 2u);
    TempDir dir;
    dir.make_dir("out");
    dir.write("CUT.PAC", pac);
    EXPECT_EQ(run_paclook(dir, {"--palettes", "-c", "CUT.PAC", "out"}).status, 0);
    std::vector<std::string> names = dir.list("out");
    EXPECT_EQ(names.size(), palettes);
    EXPECT_EQ(names.back(), "CUT.bmp");
    EXPECT_EQ(
        std::count(names.begin(), names.end(), "CUT-p" + std::to_string(palettes - 1) + ".bmp"), 1);
}

}  // namespace
