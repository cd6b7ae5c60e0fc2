// paclook-view under a real X server: what the window shows (read back from the server) at
// every pause is paclook-sim's picture scaled; keys typed into the window and closing it
// act as the PC-98's keyboard would; without a display it says so and exits 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "sim_tool/png_file.h"
#include "tools/sim/tool_process.h"
#include "support/console_text.h"
#include "support/temp_dir.h"
#include "x_display.h"

using namespace fixture;

namespace {

// The picture as the window must show it: each pixel `scale` times across; rows nearest
// to their place, the 400-line screen stretched to 4:3 unless pixels stay square.
png::RgbImage expected_window(const png::RgbImage& picture, int scale, bool square_pixels) {
    png::RgbImage out;
    out.width = picture.width * scale;
    out.height = (square_pixels ? picture.height : picture.width * 3 / 4) * scale;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const uint8_t* p =
                &picture
                     .rgb[((size_t)(y * picture.height / out.height) * picture.width + x / scale) *
                          3];
            out.rgb.insert(out.rgb.end(), p, p + 3);
        }
    return out;
}

::testing::AssertionResult same_pixels(const png::RgbImage& shown, const png::RgbImage& expected) {
    if (shown.width != expected.width || shown.height != expected.height)
        return ::testing::AssertionFailure()
               << "shown " << shown.width << "x" << shown.height << ", expected " << expected.width
               << "x" << expected.height;
    size_t differing = 0;
    for (size_t i = 0; i < shown.rgb.size(); i += 3)
        differing += !std::equal(&shown.rgb[i], &shown.rgb[i] + 3, &expected.rgb[i]);
    if (differing) return ::testing::AssertionFailure() << differing << " pixels differ";
    return ::testing::AssertionSuccess();
}

png::RgbImage read_png(const std::string& path) {
    png::RgbImage image;
    EXPECT_TRUE(png::read_rgb(path, image)) << path;
    return image;
}

bool wait_for_file(const std::string& path, std::chrono::seconds limit = std::chrono::seconds(20)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string pause_name(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "pause-%02d.png", n);
    return name;
}

bool on_path(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A pacgen archive of three images (15-bit, 8-bit and 4-bit) in a folder of the test's own,
// and an X server for the viewer.
class Viewer : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "xwd"})
            if (!on_path(tool))
                GTEST_SKIP() << tool << " is not installed (./run-tests installs it)";
        x = std::make_unique<Xvfb>();
        ToolProcess pacgen({pacgen_binary(), {dir.path()}, dir.path()}, dir.path());
        ASSERT_EQ(pacgen.wait(), 0);
        dir.make_dir("sim");
        dir.make_dir("snap");
    }

    // paclook-sim's console and screenshots for the same machine, keys and arguments.
    std::string simulate(const std::vector<std::string>& machine, const std::string& keys,
                         const std::vector<std::string>& program) {
        std::vector<std::string> args =
            joined(machine, {"--press", keys, "--shots", dir / "sim", "--"});
        ToolProcess sim({sim_binary(), joined(args, program), dir.path()}, dir / "sim");
        EXPECT_EQ(sim.wait(), 0);
        return sim.out();
    }

    std::unique_ptr<ToolProcess> view(const std::vector<std::string>& options,
                                      const std::vector<std::string>& program) {
        std::vector<std::string> args = joined(options, {"--snapshot", dir / "snap", "--"});
        dir.make_dir("view");
        return std::make_unique<ToolProcess>(
            ToolRun{view_binary(),
                    joined(args, program),
                    dir.path(),
                    {{"DISPLAY", x->display().c_str()}, {"WAYLAND_DISPLAY", nullptr}}},
            dir / "view");
    }

    // The viewer's window once it waits at pause n.
    std::string window_at_pause(const ToolProcess& viewer, int n) {
        EXPECT_TRUE(wait_for_file(dir / ("snap/" + pause_name(n)))) << "no pause " << n;
        std::string window = x->find_window(viewer.pid());
        EXPECT_NE(window, "");
        return window;
    }

    // The bell flashes the title for a moment when no sound can be played.
    std::string title_once_the_bell_has_rung(const std::string& window) {
        std::string title;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        do {
            title = x->window_title(window);
            if (title.rfind("paclook-view", 0) == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < end);
        return title;
    }

    TempDir dir;
    std::unique_ptr<Xvfb> x;
};

struct Screen {
    const char* what;
    std::vector<std::string> machine;
    int scale;
    bool square_pixels;
};

const Screen screens[] = {
    {"PC-9821, twice the size", {"--machine", "pc9821"}, 2, false},
    {"the board, square pixels", {"--machine", "pc9821", "--board"}, 1, true},
};

}  // namespace

TEST_F(Viewer, EveryPauseShowsTheSimulatorsPictureScaled) {
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.what);
        std::filesystem::remove_all(dir / "snap");
        std::string console = simulate(s.machine, "   ", {"P0848.PAC"});
        std::vector<std::string> options = joined(s.machine, {"--scale", std::to_string(s.scale)});
        if (s.square_pixels) options.push_back("--square-pixels");
        auto viewer = view(options, {"P0848.PAC"});
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE("pause " + std::to_string(n));
            std::string window = window_at_pause(*viewer, n);
            png::RgbImage expected =
                expected_window(read_png(dir / ("sim/" + pause_name(n))), s.scale, s.square_pixels);
            EXPECT_TRUE(same_pixels(x->read_window(window), expected));
            EXPECT_EQ(title_once_the_bell_has_rung(window),
                      "paclook-view: P0848.PAC, image " + std::to_string(n));
            x->type_key(window, "space");
        }
        ASSERT_EQ(viewer->wait(), 0);
        EXPECT_EQ(viewer->out(), console);
        // The restored screen has 400 lines: stretched to 4:3, or kept square.
        png::RgbImage end = read_png(dir / "sim/end.png");
        EXPECT_EQ(end.height, 400);
        EXPECT_TRUE(same_pixels(read_png(dir / "snap/end.png"),
                                expected_window(end, s.scale, s.square_pixels)));
    }
}

// Ctrl+A is the key code 1, which the program takes as S.
TEST_F(Viewer, SAndCtrlASaveTheConvertersBytesEscEndsWithTheScreenRestored) {
    std::string console = simulate({}, "\\x01s\\e", {"P0848.PAC"});
    auto viewer = view({"--scale", "1"}, {"P0848.PAC"});
    x->type_key(window_at_pause(*viewer, 1), "ctrl+a");
    x->type_key(window_at_pause(*viewer, 2), "s");
    x->type_key(window_at_pause(*viewer, 3), "Escape");
    ASSERT_EQ(viewer->wait(), 0);
    EXPECT_EQ(viewer->out(), console);
    EXPECT_NE(console.find(sjis("\n中断します.\n")), std::string::npos);
    EXPECT_TRUE(same_pixels(read_png(dir / "snap/end.png"),
                            expected_window(read_png(dir / "sim/end.png"), 1, false)));

    dir.make_dir("converted");
    ToolProcess converter({paclook_binary(), {"-c", "P0848.PAC", "converted"}, dir.path()},
                          dir / "converted");
    ASSERT_EQ(converter.wait(), 0);
    EXPECT_EQ(dir.read("P084800.bmp"), dir.read("converted/P084800.bmp"));
    EXPECT_EQ(dir.read("P084801.bmp"), dir.read("converted/P084801.bmp"));
    EXPECT_FALSE(dir.exists("P084802.bmp"));
}

TEST_F(Viewer, ClosingTheWindowIsEsc) {
    std::string console = simulate({"--board"}, "\\r\\e", {"P0848.PAC"});
    auto viewer = view({"--board", "--scale", "1"}, {"P0848.PAC"});
    x->type_key(window_at_pause(*viewer, 1), "Return");
    x->ask_to_close(window_at_pause(*viewer, 2));
    ASSERT_EQ(viewer->wait(), 0);
    EXPECT_EQ(viewer->out(), console);
    EXPECT_TRUE(same_pixels(read_png(dir / "snap/end.png"),
                            expected_window(read_png(dir / "sim/end.png"), 1, false)));
    EXPECT_FALSE(std::filesystem::exists(dir / ("snap/" + pause_name(3))));
}

TEST_F(Viewer, WithKItRunsThroughWithoutWaiting) {
    std::string console = simulate({}, "", {"-k", "P0848.PAC"});
    auto viewer = view({"--scale", "1"}, {"-k", "P0848.PAC"});
    ASSERT_EQ(viewer->wait(), 0);
    EXPECT_EQ(viewer->out(), console);
    EXPECT_FALSE(std::filesystem::exists(dir / ("snap/" + pause_name(1))));
    EXPECT_TRUE(std::filesystem::exists(dir / "snap/end.png"));
}

TEST(ViewerWithoutDisplay, SaysSoInOneLineAndExits1) {
    TempDir dir;
    ToolProcess viewer({view_binary(),
                        {"--", "GAME.PAC"},
                        dir.path(),
                        {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}}},
                       dir.path());
    EXPECT_EQ(viewer.wait(), 1);
    EXPECT_EQ(viewer.out(), "");
    std::string err = viewer.err();
    EXPECT_EQ(err.rfind("paclook-view: no display", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.back(), '\n');
}
