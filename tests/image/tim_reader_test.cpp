// The TIM reader's answers and what it leaves in the palette.
#include "image/tim_reader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "fixture/bmp_header.h"
#include "fixture/patterns.h"
#include "fixture/sim_machine.h"
#include "shared/program_state.h"
#include "stream/ef_stream.h"

using namespace fixture;

namespace {

struct ReadCase {
    const char* what;
    Bytes tim;
    int16_t result;
    bool palette_changed;
};

TEST(TimReader, ResultAndPalette) {
    std::vector<uint16_t> white(16, 0x7FFF);
    Bytes four = tim_clut4(4, 1, white, Bytes{0, 1, 2, 3});
    const ReadCase cases[] = {
        {"4-bit image", four, 0, true},
        {"19 bytes", Bytes(four.begin(), four.begin() + 19), -1, false},
        {"version 1", with_u16(four, 0, 0x0110), -1, false},
        {"reserved word set", with_u16(four, 2, 1), -1, false},
        {"4-bit without CLUT", with_u16(four, 4, 0), 0, false},
        {"24-bit", with_u16(four, 4, 3), 0, false},
        {"15-bit with CLUT flag", with_u16(four, 4, 10), 0, false},
    };
    for (const ReadCase& c : cases) {
        SimMachine s;
        s.dir.write("T.TIM", c.tim);
        s.call([&] {
            program.convert_only = 1;
            program.wait_key = 0;
            std::strcpy(program.out_path, ".\\T.bmp");
            program.palette[0][0] = 7;
            Stream* f = ef_open("T.TIM", "rb");
            EXPECT_EQ(tim_read(f), c.result) << c.what;
            EXPECT_EQ(program.palette[0][0], c.palette_changed ? 255 : 7) << c.what;
            ef_close(f);
        });
    }
}

TEST(TimReader, SixteenColoursLeaveTheRestOfThePaletteAlone) {
    SimMachine s;
    TimFields fields;
    fields.flags = tim_flags(PixelMode::clut4);
    fields.clut.assign(64, 0x001F);  // 16 x 4 entries: only the first 16 are taken
    fields.clut_width = 16, fields.clut_height = 4;
    fields.width_words = 1, fields.height = 1;
    fields.pixels = {0x10, 0x32};
    s.dir.write("T.TIM", build_tim(fields));
    s.call([&] {
        program.convert_only = 1;
        program.wait_key = 0;  // as in every converter run: the pause after the file goes on
        std::strcpy(program.out_path, ".\\T.bmp");
        for (int i = 0; i < 256; ++i) program.palette[i][1] = 9;
        Stream* f = ef_open("T.TIM", "rb");
        EXPECT_EQ(tim_read(f), 0);
        EXPECT_EQ(program.palette[15][2], 255);  // red from 0x001F
        EXPECT_EQ(program.palette[15][1], 0);
        EXPECT_EQ(program.palette[16][1], 9);
        EXPECT_EQ(program.palette[255][1], 9);
        ef_close(f);
    });
    // The image is still found through the CLUT block's length: 4 pixels wide.
    Bytes bmp = s.dir.read("T.bmp");
    BmpHeader h;
    ASSERT_TRUE(read_bmp_header(bmp, &h));
    EXPECT_EQ(h.width, 4u);
    EXPECT_EQ(bmp[118], 0x01);
    EXPECT_EQ(bmp[119], 0x23);
}

}  // namespace
