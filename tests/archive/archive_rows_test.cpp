// Every size row of the table, walked end to end: the files written and their bytes.
#include <gtest/gtest.h>

#include <cstdio>

#include "fixture/bmp_expect.h"
#include "fixture/bmp_header.h"
#include "fixture/patterns.h"
#include "fixture/sim_machine.h"

using namespace fixture;

namespace {

std::string number_name(const std::string& stem6, int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return stem6 + text + ".bmp";
}

// The run's files STEM00.bmp, STEM01.bmp, ... are the reference's for the images in turn,
// the palette carried from one to the next, and there is none behind them.
void expect_numbered_as_reference(const TempDir& dir, const std::string& stem,
                                  const std::vector<Bytes>& images, bool stretch = false) {
    std::vector<uint8_t> palette;
    for (size_t i = 0; i < images.size(); ++i) {
        std::string name = number_name(stem, (int)i);
        EXPECT_EQ(dir.read(name), expected_bmp(images[i], &palette, stretch)) << name;
    }
    EXPECT_FALSE(dir.exists(number_name(stem, (int)images.size())));
}

std::vector<Bytes> images_for(const SizeRow& row) {
    std::vector<Bytes> images;
    for (int i = 0; i < row.count; ++i) {
        PixelMode mode =
            row.layout == Layout::offset_table_stretched ? PixelMode::direct15 : pixel_modes[i % 3];
        images.push_back(pattern_tim(static_cast<Pattern>(i % 4), mode, (uint16_t)(8 + 4 * i),
                                     (uint16_t)(3 + i)));
    }
    return images;
}

class SizeRows : public ::testing::TestWithParam<SizeRow> {};

TEST_P(SizeRows, WritesEveryImageAsTheReferenceSays) {
    const SizeRow& row = GetParam();
    for (uint32_t ems_pages : {256u, 0u}) {
        SimMachine s(ems_pages);
        std::vector<Bytes> images = images_for(row);
        s.dir.write("CHARDATA.PAC", build_pac_for_row(row, images));
        sim::RunResult r = s.machine.run({"-c", "CHARDATA.PAC"});
        EXPECT_EQ(r.console, banner() + "CHARDATA.PAC\n\n");
        SimMachine::expect_nothing_left(r);

        std::vector<uint8_t> palette;
        bool stretch = row.layout == Layout::offset_table_stretched;
        std::vector<std::string> expected_names;
        for (int i = 0; i < row.count; ++i) {
            std::string name = row.count == 1 ? "CHARDATA.bmp" : number_name("CHARDA", i);
            expected_names.push_back(name);
            ASSERT_TRUE(s.dir.exists(name)) << name;
            EXPECT_EQ(s.dir.read(name), expected_bmp(images[i], &palette, stretch)) << name;
        }
        expected_names.push_back("CHARDATA.PAC");
        std::sort(expected_names.begin(), expected_names.end());
        EXPECT_EQ(s.dir.list(), expected_names);
        EXPECT_EQ(s.machine.ems().handles_in_use(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SizeRows, ::testing::ValuesIn(size_rows()),
                         [](const ::testing::TestParamInfo<SizeRow>& info) {
                             char name[16];
                             std::snprintf(name, sizeof name, "size_%04X", info.param.size_low);
                             return std::string(name);
                         });

Bytes tiny(int shade) { return tim_direct15(2, 1, {rgb15(shade, 0, 0), rgb15(0, shade, 0)}); }

TEST(Identify, OnlyTheLow16BitsOfTheSizeCount) {
    for (size_t size : {size_t{2120}, size_t{2120 + 65536}}) {
        SimMachine s;
        Bytes pac = build_pac(Layout::slot_directory, 0x0848, {tiny(1), tiny(2), tiny(3)});
        pac.resize(size, 0);
        s.dir.write("AB.PAC", pac);
        s.run({"AB.PAC"});
        EXPECT_EQ(s.dir.list(),
                  (std::vector<std::string>{"AB.PAC", "AB00.bmp", "AB01.bmp", "AB02.bmp"}))
            << size;
    }
}

TEST(SlotDirectory, EmptySlotsUseNoNumberAndTheCountEndsTheWalk) {
    SimMachine s;
    // Count 2 (row 8640h): slots 0 and 1 empty, images in slots 2, 3 and 4.
    s.dir.write("AB.PAC",
                build_pac(Layout::slot_directory, 0x8640, {tiny(1), tiny(2), tiny(3)}, {2, 3, 4}));
    s.run({"AB.PAC"});
    expect_numbered_as_reference(s.dir, "AB", {tiny(1), tiny(2)});
}

TEST(SlotDirectory, AnEmptySlotInTheFullRowLeaves25Images) {
    SimMachine s;
    std::vector<Bytes> images;
    std::vector<int> slots;
    for (int i = 0; i < 25; ++i) images.push_back(tiny(i)), slots.push_back(i < 7 ? i : i + 1);
    s.dir.write("MANY.PAC", build_pac(Layout::slot_directory, 0x59A8, images, slots));
    s.run({"MANY.PAC"});
    EXPECT_EQ(s.dir.list().size(), 26u);  // the archive and MANY00 to MANY24
    EXPECT_TRUE(s.dir.exists("MANY24.bmp"));
    EXPECT_FALSE(s.dir.exists("MANY25.bmp"));
}

TEST(OffsetTable, AnEntryOfAllOnesIsUsedWith24Added) {
    // FFFFFFFFh + 24 wraps to 23: an image placed there is read like any other.
    Bytes pac(entry_header_size - 1, 0);
    put_u32_at(pac, offset_table_at, 0xFFFFFFFF);
    Bytes image = tiny(9);
    pac.insert(pac.end(), image.begin(), image.end());
    while ((pac.size() & 0xFFFF) != 0x5DE8) pac.push_back(0);
    SimMachine s;
    s.dir.write("OT.PAC", pac);
    s.run({"OT.PAC"});
    std::vector<uint8_t> palette;
    EXPECT_EQ(s.dir.read("OT00.bmp"), expected_bmp(image, &palette));
}

TEST(SingleImage, AFileOfExactly12012BytesHoldsNoImage) {
    SimMachine s;
    s.dir.write("ONE.PAC", Bytes(12012, 0));
    EXPECT_EQ(s.run({"ONE.PAC"}), banner() + "ONE.PAC\n\n");
    EXPECT_EQ(s.dir.list(), std::vector<std::string>{"ONE.PAC"});
}

// The archive STEM.PAC of the images in the layout, run through the program.
void run_archive(SimMachine& s, const std::string& stem, Layout layout, uint16_t size_low,
                 const std::vector<Bytes>& images) {
    s.dir.write(stem + ".PAC", build_pac(layout, size_low, images));
    s.run({stem + ".PAC"});
}

TEST(Stretch, FifteenBitImagesGrowBySevenFourthsOthersDoNot) {
    SimMachine s;
    Bytes direct = pattern_tim(Pattern::gradient, PixelMode::direct15, 4, 256);
    Bytes indexed = pattern_tim(Pattern::gradient, PixelMode::clut8, 4, 8);
    run_archive(s, "ST", Layout::offset_table_stretched, 0x805C, {direct, indexed});
    BmpHeader h;
    ASSERT_TRUE(read_bmp_header(s.dir.read("ST00.bmp"), &h));
    EXPECT_EQ(h.height, 448u);
    expect_numbered_as_reference(s.dir, "ST", {direct, indexed}, true);
}

TEST(Palette, A16ColourImageLeavesTheRestOfThePaletteToThe4BitTable) {
    // An 8-bit image, then a 4-bit one: the 4-bit file carries the first 16 entries of the
    // palette, taken from its own CLUT.
    SimMachine s;
    Bytes four = pattern_tim(Pattern::rings, PixelMode::clut4, 8, 2);
    Bytes eight = pattern_tim(Pattern::rings, PixelMode::clut8, 8, 2);
    run_archive(s, "PP", Layout::offset_table, 0x5DE8, {eight, four});
    expect_numbered_as_reference(s.dir, "PP", {eight, four});
}

}  // namespace
