// paclook -c, then paclook-put of every file it wrote: the archive back byte for byte, for
// every size row and pixel mode, stretched and not, from BMP and from PNG with and without
// alpha, and for the real TIMs wrapped into each layout.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "fixture/patterns.h"
#include "put_runs.h"

using namespace fixture;
using namespace put_test;

namespace {

enum class Form { bmp, png, png_alpha };

const char* form_name(Form form) {
    return form == Form::bmp ? "BMP" : form == Form::png ? "PNG" : "PNG with alpha";
}

// The TIM's colour words: its CLUT's for a palette image, else its pixels'.
std::vector<uint16_t> words_of(const Bytes& tim, size_t at, size_t count) {
    std::vector<uint16_t> words;
    for (size_t i = 0; i < count; ++i)
        words.push_back(at + 2 * i + 1 < tim.size() ? u16_at(tim, at + 2 * i) : 0);
    return words;
}

// The alpha paclook's PNG gives the image: per palette entry, or per pixel of each line.
std::vector<uint8_t> alpha_for(const Bytes& tim, const Bmp& bmp) {
    std::vector<uint8_t> alpha;
    if (bmp.bits <= 8) {
        for (uint16_t w : words_of(tim, 20, bmp.bits == 4 ? 16 : 256)) alpha.push_back(alpha_of(w));
        return alpha;
    }
    int height = u16_at(tim, 18);
    std::vector<uint16_t> words = words_of(tim, 20, (size_t)bmp.width * height);
    for (int line = 0; line < bmp.height; ++line) {
        int row = bmp.height == height ? line : line * 4 / 7;
        for (int x = 0; x < bmp.width; ++x)
            alpha.push_back(alpha_of(words[(size_t)row * bmp.width + x]));
    }
    return alpha;
}

// The files to put, in the form asked, made from paclook's BMPs of the images in turn.
std::vector<std::string> files_in_form(const TempDir& dir, const std::vector<std::string>& bmps,
                                       const std::vector<Bytes>& images, Form form) {
    std::vector<std::string> files;
    for (size_t i = 0; i < bmps.size(); ++i) {
        std::string bmp = "o/" + bmps[i];
        if (form == Form::bmp) {
            files.push_back(bmp);
            continue;
        }
        std::string png = "o/" + bmps[i].substr(0, bmps[i].size() - 4) + ".png";
        Bmp pixels = read_bmp(dir.read(bmp));
        write_png(dir / png, pixels,
                  form == Form::png_alpha ? alpha_for(images[i], pixels) : std::vector<uint8_t>{});
        files.push_back(png);
    }
    return files;
}

// The archive through paclook and back: paclook-put's status and the archive it wrote.
void expect_round_trip(const Bytes& archive, const std::vector<Bytes>& images, Form form,
                       const std::string& what) {
    TempDir dir;
    dir.write("CHARDATA.PAC", archive);
    std::vector<std::string> bmps = convert(dir, "CHARDATA.PAC", "o");
    ASSERT_EQ(bmps.size(), images.size()) << what;
    std::vector<std::string> args = {"-o", "OUT.PAC", "CHARDATA.PAC"};
    for (const std::string& f : files_in_form(dir, bmps, images, form)) args.push_back(f);
    ToolResult r = run_put(dir, args);
    ASSERT_EQ(r.status, 0) << what << ", " << form_name(form) << ": " << r.err;
    EXPECT_TRUE(dir.read("OUT.PAC") == archive) << what << ", " << form_name(form);
}

// Images of the row's count in one pixel mode, of several sizes and patterns; the sizes
// give rows with and without BMP padding.
std::vector<Bytes> images_in_mode(const SizeRow& row, PixelMode mode) {
    std::vector<Bytes> images;
    for (int i = 0; i < row.count; ++i)
        images.push_back(pattern_tim(static_cast<Pattern>(i % 4), mode, (uint16_t)(5 + 3 * i),
                                     (uint16_t)(2 + i % 5)));
    return images;
}

class RoundTrip : public ::testing::TestWithParam<SizeRow> {};

TEST_P(RoundTrip, EveryModeAndFormGivesTheArchiveBack) {
    const SizeRow& row = GetParam();
    for (PixelMode mode : pixel_modes) {
        std::vector<Bytes> images = images_in_mode(row, mode);
        Bytes archive = build_pac_for_row(row, images);
        for (Form form : {Form::bmp, Form::png, Form::png_alpha})
            expect_round_trip(archive, images, form, mode_name(mode));
    }
}

// Every class of colour word of the alpha table, bit 15 set or clear, comes back as it was.
TEST_P(RoundTrip, WordsWithBit15AndTransparentBlackKeepTheirBits) {
    const SizeRow& row = GetParam();
    std::vector<uint16_t> words = {0x0000, 0x8000, 0x801F, 0x001F, 0xFFFF, 0x7FFF, 0x0421, 0x8421};
    std::vector<Bytes> images(row.count, tim_direct15(4, 2, words));
    std::vector<uint16_t> clut(16);
    for (size_t i = 0; i < clut.size(); ++i) clut[i] = words[i % words.size()] ^ (uint16_t)(i / 8);
    Bytes indices = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    if (row.count > 1) images[1] = tim_clut4(8, 2, clut, indices);
    Bytes archive = build_pac_for_row(row, images);
    for (Form form : {Form::bmp, Form::png, Form::png_alpha})
        expect_round_trip(archive, images, form, "bit-15 words");
}

// paclook's own files in each of its forms, every palette's included, put back as they are.
TEST_P(RoundTrip, PaclooksOwnFilesInEveryFormGiveTheArchiveBack) {
    const SizeRow& row = GetParam();
    // A 4-bit image whose CLUT holds four palettes, beside the modes' images.
    std::vector<uint16_t> clut(64);
    for (size_t i = 0; i < clut.size(); ++i)
        clut[i] = (uint16_t)(i * 0x0421 ^ (i & 8 ? 0x8000 : 0));
    Bytes indices(32);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = (uint8_t)(i * 7);
    std::vector<Bytes> images = images_in_mode(row, pixel_modes[row.size_low % 3]);
    images[0] = tim_clut4(8, 4, clut, indices);
    Bytes archive = build_pac_for_row(row, images);
    const std::vector<std::vector<std::string>> forms = {
        {"--palettes"}, {"--png"}, {"--png", "--alpha"}, {"--png", "--alpha", "--palettes"}};
    for (const std::vector<std::string>& options : forms) {
        std::string what = options.back() + (options.size() > 1 ? " of " + options[0] : "");
        TempDir dir;
        dir.write("CHARDATA.PAC", archive);
        std::vector<std::string> args = {"-o", "OUT.PAC", "CHARDATA.PAC"};
        bool fourth_palette = false;
        for (const std::string& name : convert(dir, "CHARDATA.PAC", "o", options)) {
            args.push_back("o/" + name);
            fourth_palette |= name.find("-p3.") != std::string::npos;
        }
        EXPECT_EQ(fourth_palette, options.back() == "--palettes") << what;
        ToolResult r = run_put(dir, args);
        ASSERT_EQ(r.status, 0) << what << ": " << r.err;
        EXPECT_TRUE(dir.read("OUT.PAC") == archive) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RoundTrip, ::testing::ValuesIn(size_rows()),
                         [](const ::testing::TestParamInfo<SizeRow>& info) {
                             char name[16];
                             std::snprintf(name, sizeof name, "size_%04X", info.param.size_low);
                             return std::string(name);
                         });

// The real TIMs beside the checkout, each as the only image of every layout.
TEST(RoundTripRealTims, EachInEveryLayoutGivesTheArchiveBack) {
    std::filesystem::path folder = REAL_TIM_DIR;
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no real TIMs at " << folder;
    const SizeRow* by_layout[4] = {};
    for (const SizeRow& row : size_rows())
        if (row.count == 1 && !by_layout[(int)row.layout]) by_layout[(int)row.layout] = &row;
    int tried = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".tim") continue;
        Bytes tim = read_file(entry.path().string());
        for (const SizeRow* row : by_layout) {
            ASSERT_NE(row, nullptr);
            Bytes archive = build_pac_for_row(*row, {tim});
            TempDir dir;
            dir.write("CHARDATA.PAC", archive);
            std::vector<std::string> bmps = convert(dir, "CHARDATA.PAC", "o");
            if (bmps.empty()) continue;  // a mode paclook passes over
            for (Form form : {Form::bmp, Form::png})
                expect_round_trip(archive, {tim}, form, entry.path().filename().string());
            ++tried;
        }
    }
    EXPECT_GT(tried, 0);
}

}  // namespace

namespace {

// Files that an editor may save instead of paclook's own layout give the same bytes back.
TEST(RoundTripEditorForms, TopDownBmpInterlacedAnd16BitPngGiveTheArchiveBack) {
    struct Form {
        const char* what;
        PixelMode mode;
        std::function<void(const TempDir&, const Bmp&, const std::string&)> save;
    };
    const Form forms[] = {
        {"top-down 24-bit BMP", PixelMode::direct15,
         [](const TempDir& d, const Bmp& b, const std::string& n) {
             d.write(n + ".bmp", write_bmp(b, true));
         }},
        {"top-down 4-bit BMP", PixelMode::clut4,
         [](const TempDir& d, const Bmp& b, const std::string& n) {
             d.write(n + ".bmp", write_bmp(b, true));
         }},
        {"interlaced RGB PNG", PixelMode::direct15,
         [](const TempDir& d, const Bmp& b, const std::string& n) {
             write_png(d / (n + ".png"), b, {}, {true, false});
         }},
        {"interlaced 8-bit PNG", PixelMode::clut8,
         [](const TempDir& d, const Bmp& b, const std::string& n) {
             write_png(d / (n + ".png"), b, {}, {true, false});
         }},
        {"16-bit RGB PNG", PixelMode::direct15,
         [](const TempDir& d, const Bmp& b, const std::string& n) {
             write_png(d / (n + ".png"), b, {}, {false, true});
         }},
    };
    for (const Form& form : forms) {
        TempDir dir;
        Bytes archive;
        Bmp bmp = one_image_archive(dir, pattern_tim(Pattern::rings, form.mode, 13, 7), &archive);
        form.save(dir, bmp, "CHARDATA");
        std::string file = dir.exists("CHARDATA.png") ? "CHARDATA.png" : "CHARDATA.bmp";
        ToolResult r = run_put(dir, {"-o", "OUT.PAC", "CHARDATA.PAC", file});
        ASSERT_EQ(r.status, 0) << form.what << ": " << r.err;
        EXPECT_TRUE(dir.read("OUT.PAC") == archive) << form.what;
    }
}

}  // namespace
