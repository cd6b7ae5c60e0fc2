// Whole runs of paclook on the simulated machines: what the monitor shows at every pause,
// computed here from the images themselves, the keys at the pause and the way out.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "fixture/dither_reference.h"
#include "fixture/pac_builder.h"
#include "fixture/temp_dir.h"
#include "fixture/tim_builder.h"
#include "platform/sim/machine.h"

namespace {

namespace fs = std::filesystem;
using fixture::Bytes;
using sim::MachineKind;

// Three images: an 8-bit palette image, a true-colour image that covers it, a 4-bit image
// that covers both, all centred on (320, 224).
struct Image {
    int width, height;
    std::vector<uint16_t> clut;   // empty for true colour
    Bytes indices;                // palette images
    std::vector<uint16_t> words;  // true colour
    Bytes tim;
};

Image palette_image(int w, int h, int colours, int seed) {
    Image image{w, h, {}, {}, {}, {}};
    for (int i = 0; i < colours; ++i)
        image.clut.push_back(
            fixture::rgb15((i * 3 + seed) & 31, (i * 5) & 31, (31 - i - seed) & 31));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.indices.push_back((uint8_t)((x * 7 + y * 3 + seed) % colours));
    image.tim = colours == 16 ? fixture::tim_clut4(w, h, image.clut, image.indices)
                              : fixture::tim_clut8(w, h, image.clut, image.indices);
    return image;
}

Image direct_image(int w, int h) {
    Image image{w, h, {}, {}, {}, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.words.push_back(fixture::rgb15(x * 31 / (w - 1), y * 31 / (h - 1), (x + y) % 32));
    image.tim = fixture::tim_direct15(w, h, image.words);
    return image;
}

using Picture = sim::Picture;

Picture filled(int width, int height, const uint8_t rgb[3]) {
    Picture p;
    p.width = width, p.height = height;
    for (int i = 0; i < width * height; ++i) p.rgb.insert(p.rgb.end(), rgb, rgb + 3);
    return p;
}

void put(Picture& p, int x, int y, const uint8_t rgb[3]) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
    std::copy(rgb, rgb + 3, &p.rgb[((size_t)y * p.width + x) * 3]);
}

// A palette image centred on (320, 224) through its palette, entry 0 around it.
Picture expected_palette_picture(const Image& image, const std::vector<uint8_t>& palette_bgr0) {
    auto colour = [&](int index, uint8_t rgb[3]) {
        rgb[0] = palette_bgr0[index * 4 + 2], rgb[1] = palette_bgr0[index * 4 + 1],
        rgb[2] = palette_bgr0[index * 4];
    };
    uint8_t background[3];
    colour(0, background);
    Picture p = filled(640, 480, background);
    int left = 320 - image.width / 2, top = 224 - image.height / 2;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            uint8_t rgb[3];
            colour(image.indices[y * image.width + x], rgb);
            put(p, left + x, top + y, rgb);
        }
    return p;
}

std::vector<uint8_t> bgr_rows(const Image& image) {
    std::vector<uint8_t> bgr(image.words.size() * 3);
    for (size_t i = 0; i < image.words.size(); ++i) fixture::bgr_of(image.words[i], &bgr[i * 3]);
    return bgr;
}

// The PC-9821: the image dithered to the cube, black around it.
Picture expected_dithered_picture(const Image& image, fixture::Generator& generator) {
    const uint8_t black[3] = {0, 0, 0};
    Picture p = filled(640, 480, black);
    std::vector<uint8_t> cube =
        fixture::dither_image(bgr_rows(image), image.width, image.height, generator);
    int left = 320 - image.width / 2, top = 224 - image.height / 2;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            uint8_t rgb[3];
            fixture::cube_rgb(cube[y * image.width + x], rgb);
            put(p, left + x, top + y, rgb);
        }
    return p;
}

// The board: each pixel packed to 5-6-5 and shown again with 8 bits a component.
Picture expected_packed_picture(const Image& image) {
    const uint8_t black[3] = {0, 0, 0};
    Picture p = filled(640, 480, black);
    std::vector<uint8_t> bgr = bgr_rows(image);
    int left = 320 - image.width / 2, top = 224 - image.height / 2;
    for (int i = 0; i < image.width * image.height; ++i) {
        int r5 = bgr[i * 3 + 2] >> 3, g6 = bgr[i * 3 + 1] >> 2, b5 = bgr[i * 3] >> 3;
        const uint8_t rgb[3] = {(uint8_t)(r5 << 3 | r5 >> 2), (uint8_t)(g6 << 2 | g6 >> 4),
                                (uint8_t)(b5 << 3 | b5 >> 2)};
        put(p, left + i % image.width, top + i / image.width, rgb);
    }
    return p;
}

// Where two pictures differ first, for a readable failure.
std::string difference(const Picture& want, const Picture& got) {
    if (want.width != got.width || want.height != got.height)
        return "size " + std::to_string(got.width) + " x " + std::to_string(got.height);
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x)
            if (!std::equal(want.at(x, y), want.at(x, y) + 3, got.at(x, y)))
                return "first difference at " + std::to_string(x) + ", " + std::to_string(y);
    return "";
}

struct Scene {
    Image first = palette_image(64, 40, 256, 1);
    Image second = direct_image(100, 60);
    Image third = palette_image(120, 80, 16, 5);
    fixture::TempDir temp;
    fs::path dir = temp.path();

    Scene() {
        fixture::write_file((dir / "SCENE.PAC").string(),
                            fixture::build_pac(fixture::Layout::slot_directory, 0x0848,
                                               {first.tim, second.tim, third.tim}));
    }

    sim::MachineConfig config(MachineKind kind, bool board, const fs::path& where) const {
        sim::MachineConfig c;
        c.current_dir = where.string();
        c.kind = kind;
        c.board = board;
        c.line30 = true;
        return c;
    }

    // The palettes that the program holds while each palette image is shown.
    std::vector<uint8_t> palette_after(const std::vector<const Image*>& images) const {
        std::vector<uint8_t> palette(256 * 4, 0);
        for (const Image* image : images)
            for (size_t i = 0; i < image->clut.size(); ++i)
                fixture::bgr_of(image->clut[i], &palette[i * 4]);
        return palette;
    }

    std::map<std::string, Bytes> files_in(const fs::path& where) const {
        std::map<std::string, Bytes> files;
        for (const auto& entry : fs::directory_iterator(where))
            if (entry.path().extension() == ".bmp")
                files[entry.path().filename().string()] = fixture::read_file(entry.path().string());
        return files;
    }
};

struct Outcome {
    sim::RunResult result;
    std::vector<Picture> at_pauses;
    Picture after;
    std::vector<std::string> trace;
};

Outcome run_on(sim::Machine& machine, const std::vector<std::string>& args,
               const std::string& keys) {
    Outcome run;
    machine.press_while_waiting(keys);
    machine.on_wait([&] { run.at_pauses.push_back(machine.hardware().picture()); });
    run.result = machine.run(args);
    run.after = machine.hardware().picture();
    run.trace = machine.hardware().trace.lines();
    return run;
}

struct Screen {
    const char* name;
    MachineKind kind;
    bool board;
};

const Screen screens[] = {
    {"PC-9821 in 16 colours", MachineKind::pc9821_16, false},
    {"PC-9821 in 256 colours", MachineKind::pc9821_256, false},
    {"PC-9801 with the board", MachineKind::pc9801, true},
    {"PC-9821 with the board", MachineKind::pc9821_16, true},
};

TEST(WholeRun, EveryPauseShowsTheImageAsItsScreenMustShowIt) {
    for (const Screen& screen : screens) {
        Scene scene;
        sim::Machine machine(scene.config(screen.kind, screen.board, scene.dir));
        Outcome run = run_on(machine, {"SCENE.PAC"}, "   ");
        ASSERT_EQ(run.result.end, sim::RunEnd::exited) << screen.name;
        ASSERT_EQ(run.at_pauses.size(), 3u) << screen.name;

        fixture::Generator generator;
        const Picture expected[3] = {
            expected_palette_picture(scene.first, scene.palette_after({&scene.first})),
            screen.board ? expected_packed_picture(scene.second)
                         : expected_dithered_picture(scene.second, generator),
            expected_palette_picture(scene.third,
                                     scene.palette_after({&scene.first, &scene.third})),
        };
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(difference(expected[i], run.at_pauses[i]), "")
                << screen.name << ", image " << i + 1;
    }
}

TEST(WholeRun, ShutDownLeavesTheScreenTheUserHad) {
    Scene scene;
    {
        sim::Machine machine(scene.config(MachineKind::pc9821_16, false, scene.dir));
        Outcome run = run_on(machine, {"SCENE.PAC"}, "   ");
        const uint8_t black[3] = {0, 0, 0};
        EXPECT_EQ(difference(filled(640, 400, black), run.after), "");  // the cleared planes
        EXPECT_TRUE(machine.hardware().pc98.text_shown);
    }
    {
        sim::Machine machine(scene.config(MachineKind::pc9821_256, false, scene.dir));
        Outcome run = run_on(machine, {"SCENE.PAC"}, "   ");
        Picture dimmed = run.at_pauses.back();
        for (uint8_t& level : dimmed.rgb) level = (uint8_t)(level / 2);
        EXPECT_EQ(difference(dimmed, run.after), "");
    }
    {
        sim::Machine machine(scene.config(MachineKind::pc9821_16, true, scene.dir));
        Outcome run = run_on(machine, {"SCENE.PAC"}, "   ");
        EXPECT_FALSE(machine.hardware().board.output_selected());
        EXPECT_EQ(run.trace.back(), "write E000:0000 2560");
    }
}

TEST(WholeRun, ConverterOptionTouchesNoDisplayHardwareAtAll) {
    for (const Screen& screen : screens) {
        Scene scene;
        sim::Machine machine(scene.config(screen.kind, screen.board, scene.dir));
        Outcome run = run_on(machine, {"-c", "SCENE.PAC"}, "");
        EXPECT_EQ(run.result.end, sim::RunEnd::exited);
        EXPECT_TRUE(run.trace.empty()) << screen.name << ": " << run.trace.front();
        EXPECT_TRUE(run.at_pauses.empty());
        EXPECT_EQ(scene.files_in(scene.dir).size(), 3u);
    }
}

TEST(WholeRun, SaveDuringTheWaitWritesWhatTheConverterWrites) {
    for (const Screen& screen : screens) {
        Scene scene;
        fs::path converted = scene.dir / "c", shown = scene.dir / "s";
        fs::create_directories(converted);
        fs::create_directories(shown);
        fs::copy(scene.dir / "SCENE.PAC", converted / "SCENE.PAC");
        fs::copy(scene.dir / "SCENE.PAC", shown / "SCENE.PAC");
        {
            sim::Machine machine(scene.config(screen.kind, screen.board, converted));
            run_on(machine, {"-c", "SCENE.PAC"}, "");
        }
        sim::Machine machine(scene.config(screen.kind, screen.board, shown));
        Outcome run = run_on(machine, {"SCENE.PAC"}, "SsS");
        EXPECT_EQ(run.result.end, sim::RunEnd::exited);
        EXPECT_EQ(run.at_pauses.size(), 3u);  // the writer's own pause does not wait again
        auto want = scene.files_in(converted), got = scene.files_in(shown);
        EXPECT_EQ(want.size(), 3u);
        EXPECT_TRUE(want == got) << screen.name;
    }
}

TEST(WholeRun, OnlyTheSavedImageIsWritten) {
    Scene scene;
    sim::Machine machine(scene.config(MachineKind::pc9821_16, false, scene.dir));
    run_on(machine, {"SCENE.PAC"}, " S ");
    auto files = scene.files_in(scene.dir);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.begin()->first, "SCENE01.bmp");
}

const char aborted[] = "\n\x92\x86\x92\x66\x82\xb5\x82\xdc\x82\xb7.\n";

TEST(WholeRun, EscapeAtAnyPauseRestoresTheScreenAndEndsTheRun) {
    const struct {
        const Screen& screen;
        std::vector<std::string> tail;
    } cases[] = {
        {screens[0], {"out A2 47", "out A0 28", "bios line30_resume", "bios text_on"}},
        {screens[1], {"bios line30_resume", "bios text_on"}},  // after the dimming, below
        {screens[2], {"board restore 1", "write E000:0000 2560"}},
    };
    for (const auto& c : cases)
        for (int pause = 0; pause < 3; ++pause) {
            Scene scene;
            sim::Machine machine(scene.config(c.screen.kind, c.screen.board, scene.dir));
            Outcome run = run_on(machine, {"SCENE.PAC"}, std::string(pause, ' ') + "\x1b" + "   ");
            EXPECT_EQ(run.result.end, sim::RunEnd::exited);
            EXPECT_EQ(run.at_pauses.size(), (size_t)pause + 1) << c.screen.name;
            const std::string& console = run.result.console;
            ASSERT_GE(console.size(), sizeof aborted - 1);
            EXPECT_EQ(console.substr(console.size() - (sizeof aborted - 1)), aborted);
            std::vector<std::string> tail(run.trace.end() - c.tail.size(), run.trace.end());
            EXPECT_EQ(tail, c.tail) << c.screen.name << ", pause " << pause;
            if (c.screen.kind ==
                MachineKind::pc9821_256) {  // the BIOS mode, then 256 x 7 port accesses
                EXPECT_EQ(run.trace[run.trace.size() - 2 - 256 * 7 - 1],
                          "bios display_mode FFFF 310C 310C");
            }
            EXPECT_TRUE(scene.files_in(scene.dir).empty());
        }
}

TEST(WholeRun, OptionKNeverWaitsAndOptionBRingsNoBell) {
    const struct {
        const char* option;
        size_t waits, bells;
    } cases[] = {{nullptr, 3, 3}, {"-k", 0, 0}, {"-b", 3, 0}};
    for (const Screen& screen : screens)
        for (const auto& c : cases) {
            Scene scene;
            sim::Machine machine(scene.config(screen.kind, screen.board, scene.dir));
            std::vector<std::string> args;
            if (c.option) args.push_back(c.option);
            args.push_back("SCENE.PAC");
            Outcome run = run_on(machine, args, "SSS");
            EXPECT_EQ(run.result.end, sim::RunEnd::exited);
            EXPECT_EQ(run.at_pauses.size(), c.waits)
                << screen.name << " " << (c.option ? c.option : "");
            EXPECT_EQ(
                (size_t)std::count(run.result.console.begin(), run.result.console.end(), '\a'),
                c.bells);
            // With -k, S is never a save.
            EXPECT_EQ(scene.files_in(scene.dir).size(), c.waits ? 3u : 0u);
        }
}

}  // namespace
