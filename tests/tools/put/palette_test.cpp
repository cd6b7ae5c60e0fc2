// --palette: an indexed picture's edited palette written into the CLUT entries it changed,
// of the palette its name points to (-pK); without it, colours the CLUT lacks are refused.
#include <gtest/gtest.h>

#include "put_runs.h"

using namespace fixture;
using namespace put_test;

namespace {

// A 4-bit image whose CLUT holds two palettes of the same greys.
Bytes two_palette_tim() {
    TimFields f;
    f.flags = tim_flags(PixelMode::clut4);
    f.clut_width = 16;
    f.clut_height = 2;
    for (int i = 0; i < 32; ++i) f.clut.push_back(rgb15(i % 16, i % 16, i % 16));
    f.width_words = 2;
    f.height = 2;
    f.pixels = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
    return build_tim(f);
}

struct PaletteCase {
    const char* what;
    const char* name;
    std::vector<std::string> options;
    int status;
    int clut_entry;  // the entry that takes red; -1: none
    const char* dry_run;
};

TEST(PutPalette, ChangedEntriesGoIntoThePaletteNamed) {
    const PaletteCase cases[] = {
        {"palette 0",
         "CHARDATA.bmp",
         {"--palette"},
         0,
         3,
         "1 pixel changed, palette changed (1 entry)"},
        {"palette 1",
         "CHARDATA-p1.bmp",
         {"--palette"},
         0,
         16 + 3,
         "1 pixel changed, palette changed (1 entry)"},
        {"without --palette",
         "CHARDATA.bmp",
         {},
         1,
         -1,
         "refused: 2 pixels have colours not in the image's palette: (3, 0) #FF0000, (7, 0) "
         "#FF0000 (--palette writes its palette into the CLUT)"},
    };
    for (const PaletteCase& c : cases) {
        TempDir dir;
        Bytes tim = two_palette_tim();
        Bytes archive;
        Bmp bmp = one_image_archive(dir, tim, &archive);
        bmp.palette[4 * 3] = 0;
        bmp.palette[4 * 3 + 1] = 0;
        bmp.palette[4 * 3 + 2] = 0xFF;
        bmp.pixels[7] = 3;  // pixel (7, 0) shows entry 3 too
        dir.write(c.name, write_bmp(bmp));

        std::vector<std::string> args = c.options;
        args.insert(args.begin(), "--dry-run");
        args.insert(args.end(), {"CHARDATA.PAC", c.name});
        ToolResult dry = run_put(dir, args);
        EXPECT_EQ(dry.out, std::string(c.name) + ": " + c.dry_run + "\n") << c.what;
        args.erase(args.begin());
        ToolResult r = run_put(dir, args);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;

        Bytes expected = archive;
        size_t tim_at = tim_offset(archive, tim);
        if (c.clut_entry >= 0) {
            expected[tim_at + 20 + 2 * c.clut_entry] = 0x1F;
            expected[tim_at + 20 + 2 * c.clut_entry + 1] = 0x00;
            // Pixel (7, 0) was index 7 and now shows entry 3.
            expected[tim_at + 20 + 64 + 12 + 3] = 0x36;
        }
        EXPECT_TRUE(dir.read("CHARDATA.PAC") == expected) << c.what;
    }
}

}  // namespace
