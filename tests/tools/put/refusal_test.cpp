// What paclook-put refuses, each with a line that says why, exit status 1 and the archive
// and its folder as they were; --dry-run tells the same and writes nothing.
#include <gtest/gtest.h>

#include <functional>

#include "fixture/patterns.h"
#include "put_runs.h"
#include "tools/sim/tool_process.h"

using namespace fixture;
using namespace put_test;

namespace {

// Throws when the size table has no such row, so a changed table stops the test instead of letting
// it run on another layout.
const SizeRow& row_of(Layout layout, int count) {
    for (const SizeRow& row : size_rows())
        if (row.layout == layout && row.count == count) return row;
    throw std::runtime_error("no such row");
}

// A slot directory of three: a 4-bit, an 8-bit and a 15-bit image, CHARDA00 to CHARDA02.
Bytes three_modes() {
    std::vector<Bytes> images;
    for (PixelMode mode : pixel_modes) images.push_back(pattern_tim(Pattern::rings, mode, 8, 4));
    return build_pac_for_row(row_of(Layout::slot_directory, 3), images);
}

// One case of the table: the archive is written and converted first, then files adds what the case
// needs, then paclook-put runs with args.
struct Refusal {
    const char* what;
    Bytes archive;
    // Makes the files of the case in the folder, where o/ holds paclook's outputs.
    std::function<void(const TempDir&)> files;
    std::vector<std::string> args;  // behind the archive
    // Looked for anywhere in the output, so a case may give just the part of the line that
    // matters.
    std::string line;               // the line on standard error
    int status = 1;
};

// The edit has to keep width, height, bits and the number of pixels in step, since write_bmp
// indexes the pixels by them.
void write_bmp_file(const TempDir& dir, const std::string& from, const std::string& to,
                    const std::function<void(Bmp&)>& edit) {
    Bmp bmp = read_bmp(dir.read(from));
    edit(bmp);
    dir.write(to, write_bmp(bmp));
}

std::vector<Refusal> refusals() {
    // For cases that need no file beyond those in o/.
    auto none = [](const TempDir&) {};
    // The first image converts and so supplies a picture to offer; the case then aims it with "1="
    // at the second, which paclook passes over.
    Bytes skipped =
        build_pac_for_row(row_of(Layout::slot_directory, 2),
                          {pattern_tim(Pattern::gradient, PixelMode::clut4, 8, 2),
                           build_tim(TimFields{3, 0x10, 0, 0, 1, {}, -1, 6, 2, Bytes(24, 0x11)})});
    Bytes stretched =
        build_pac_for_row(row_of(Layout::offset_table_stretched, 1),
                          {pattern_tim(Pattern::gradient, PixelMode::direct15, 4, 4)});
    // One byte more leaves the contents as they were but gives the file a size that the table
    // lacks.
    Bytes unknown_size = three_modes();
    unknown_size.push_back(0);
    return {
        {"wrong size",
         three_modes(),
         [](const TempDir& d) {
             // CHARDA00 is the 4-bit image, one byte a pixel in Bmp, so 4 x 4 takes 16 entries.
             write_bmp_file(d, "o/CHARDA00.bmp", "CHARDA00.bmp", [](Bmp& b) {
                 b.width = 4;
                 b.pixels.resize(16);
             });
         },
         {"CHARDA00.bmp"},
         "paclook-put: CHARDA00.bmp: 4 x 4, the image is 8 x 4\n"},
        {"a name of no image",
         three_modes(),
         [](const TempDir& d) { d.write("CHARDA07.bmp", d.read("o/CHARDA00.bmp")); },
         {"CHARDA07.bmp"},
         "paclook-put: CHARDA07.bmp: matches no image of the archive (its images are CHARDA00 "
         "to CHARDA02)\n"},
        {"two files for one place",
         three_modes(),
         [](const TempDir& d) { d.write("mine.bmp", d.read("o/CHARDA00.bmp")); },
         {"o/CHARDA00.bmp", "0=mine.bmp"},
         "paclook-put: mine.bmp: goes to image CHARDA00, as CHARDA00.bmp does\n"},
        {"a size not in the table",
         unknown_size,
         none,
         {"o/CHARDA00.bmp"},
         "paclook-put: CHARDATA.PAC: not an archive paclook recognises (a .PAC file of a size in "
         "its table)\n"},
        {"an image paclook passes over",
         skipped,
         none,
         {"1=o/CHARDA00.bmp"},
         "paclook-put: CHARDA00.bmp: paclook passes image CHARDA01 over: its pixel mode or size "
         "is not one it converts\n"},
        {"a colour not in the palette",
         three_modes(),
         [](const TempDir& d) {
             // Rebuilds the paletted picture as 24-bit, looking up each index, because only a
             // picture without a palette of its own can show a single pixel in a colour from
             // outside. The palette's blue, green, red order is already that of the pixels.
             write_bmp_file(d, "o/CHARDA00.bmp", "CHARDA00.bmp", [](Bmp& b) {
                 Bmp rgb{b.width, b.height, 24, {}, {}};
                 for (uint8_t i : b.pixels)
                     for (int k = 0; k < 3; ++k) rgb.pixels.push_back(b.palette[4 * i + k]);
                 rgb.pixels[3 * 9] = 1;  // (1, 1) a blue that no entry has
                 b = rgb;
             });
         },
         {"CHARDA00.bmp"},
         "not in the image's palette: (1, 1) #"},
        {"stretched lines of one row that differ",
         stretched,
         [](const TempDir& d) {
             write_bmp_file(d, "o/CHARDATA.bmp", "CHARDATA.bmp",
                            [](Bmp& b) { b.pixels[3 * b.width] ^= 0x80; });
         },
         {"CHARDATA.bmp"},
         "paclook-put: CHARDATA.bmp: lines 0 and 1 show one row of the image but differ\n"},
        {"neither BMP nor PNG",
         three_modes(),
         [](const TempDir& d) {
             d.write("CHARDA01.bmp", Bytes{'h', 'i'});
         },
         {"CHARDA01.bmp"},
         "paclook-put: CHARDA01.bmp: neither a BMP nor a PNG file\n"},
        {"a palette the CLUT lacks",
         three_modes(),
         [](const TempDir& d) { d.write("CHARDA00-p1.bmp", d.read("o/CHARDA00.bmp")); },
         {"CHARDA00-p1.bmp"},
         "paclook-put: CHARDA00-p1.bmp: the image has no palette 1\n"},
        {"one bad file among good ones",
         three_modes(),
         [](const TempDir& d) {
             // CHARDA02 is the 15-bit image, which comes out as 24-bit: 4 x 4 pixels of three
             // bytes are 48.
             write_bmp_file(d, "o/CHARDA02.bmp", "CHARDA02.bmp", [](Bmp& b) {
                 b.width = 4;
                 b.pixels.resize(48);
             });
         },
         {"o/CHARDA00.bmp", "CHARDA02.bmp"},
         "paclook-put: CHARDA02.bmp: 4 x 4, the image is 8 x 4\n"},
        {"an index beyond the CLUT's palette with --palette",
         three_modes(),
         [](const TempDir& d) {
             // The 8-bit picture is saved under the 4-bit image's name. Both are 8 x 4, so the
             // size fits, and an 8-bit file can hold index 200 where the image's palette ends at
             // 15.
             write_bmp_file(d, "o/CHARDA01.bmp", "CHARDA00.bmp", [](Bmp& b) { b.pixels[0] = 200; });
         },
         {"--palette", "CHARDA00.bmp"},
         "paclook-put: CHARDA00.bmp: its pixels use palette entry 200, the image's palette holds "
         "16\n"},
        {"no image given", three_modes(), none, {}, "paclook-put: no image given\n", 2},
    };
}

// Each case runs twice in the same folder, the dry run first. Since neither run may change
// anything, the second starts from the same state as the first.
TEST(PutRefusal, EachSaysWhyAndLeavesTheArchiveAsItWas) {
    for (const Refusal& c : refusals()) {
        TempDir dir;
        dir.write("CHARDATA.PAC", c.archive);
        dir.make_dir("o");
        // Not convert, which would throw if paclook refused the archive; some cases are about
        // archives that are out of the ordinary.
        run_tool(paclook_binary(), {"-c", "CHARDATA.PAC", "o"}, dir.path());
        c.files(dir);
        // Listed after the case's own files are made, so any difference later comes from
        // paclook-put, such as an output file left behind.
        std::vector<std::string> before = dir.list();
        for (bool dry_run : {false, true}) {
            std::vector<std::string> args = {"CHARDATA.PAC"};
            if (dry_run) args.insert(args.begin(), "--dry-run");
            args.insert(args.end(), c.args.begin(), c.args.end());
            ToolResult r = run_put(dir, args);
            EXPECT_EQ(r.status, c.status) << c.what;
            // A dry run reports its refusals on standard output, as the next test shows, so
            // standard error is checked for the real run only. The exit status must be the same in
            // both.
            if (!dry_run) {
                EXPECT_NE(r.err.find(c.line), std::string::npos) << c.what << ": " << r.err;
            }
            EXPECT_TRUE(dir.read("CHARDATA.PAC") == c.archive) << c.what;
            EXPECT_EQ(dir.list(), before) << c.what;
        }
    }
}

// Mixes an untouched, a changed and an unmatched picture in one run, to show that a refusal
// doesn't keep the other files from being reported.
TEST(PutRefusal, DryRunTellsWhatEachFileWouldDo) {
    TempDir dir;
    Bytes archive = three_modes();
    dir.write("CHARDATA.PAC", archive);
    convert(dir, "CHARDATA.PAC", "o");
    // In this 24-bit picture byte 0 is the blue of pixel (0, 0) and byte 4 the green of pixel (1,
    // 0), hence two pixels changed. Flipping all eight bits makes a difference that is still there
    // at five bits a channel.
    write_bmp_file(dir, "o/CHARDA02.bmp", "CHARDA02.bmp", [](Bmp& b) {
        b.pixels[0] ^= 0xFF;
        b.pixels[4] ^= 0xFF;
    });
    // The archive's three images end at CHARDA02, so this name matches none of them.
    dir.write("CHARDA09.bmp", dir.read("o/CHARDA00.bmp"));
    ToolResult r = run_put(
        dir, {"--dry-run", "CHARDATA.PAC", "o/CHARDA00.bmp", "CHARDA02.bmp", "CHARDA09.bmp"});
    // One refused file is enough for status 1, even in a dry run.
    EXPECT_EQ(r.status, 1);
    // One line a file in the order given, each named without its folder: o/CHARDA00.bmp appears as
    // CHARDA00.bmp.
    EXPECT_EQ(r.out,
              "CHARDA00.bmp: unchanged\n"
              "CHARDA02.bmp: 2 pixels changed\n"
              "CHARDA09.bmp: refused: matches no image of the archive (its images are CHARDA00 "
              "to CHARDA02)\n");
    EXPECT_TRUE(dir.read("CHARDATA.PAC") == archive);
}

}  // namespace
