// paclook-view under a real X server: what the window shows (read back from the server) at
// every pause is paclook-sim's picture scaled, at the scale the keys, the desktop, a resize
// and full screen give; keys typed into the window and closing it act as the PC-98's
// keyboard would; without a display it says so and exits 1.
#include "fixture/console_text.h"
#include "paclook_view/view_keys.h"
#include "viewer_fixture.h"

using namespace fixture;

namespace {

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

TEST_F(ViewerTest, EveryPauseShowsTheSimulatorsPictureScaled) {
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.what);
        std::filesystem::remove_all(dir / "snap");
        std::string console = simulate(s.machine, "   ", {"P0848.PAC"});
        std::vector<std::string> options =
            joined(s.machine, {"--scale", std::to_string(s.scale), "--exit-at-end"});
        if (s.square_pixels) options.push_back("--square-pixels");
        auto viewer = view(options, {"P0848.PAC"});
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE("pause " + std::to_string(n));
            std::string window = window_at_pause(*viewer, n);
            png::RgbImage expected = expected_window(simulated(n), s.scale, s.square_pixels);
            EXPECT_TRUE(same_pixels(x->read_window(window), expected));
            std::string title = titled({"P0848.PAC", "image " + std::to_string(n)});
            EXPECT_EQ(title_becomes(window, title), title);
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

// +, - and 0 resize the window to the picture; a resize from outside and full screen keep
// the window's size and centre the largest whole-number scale that fits in it.
TEST_F(ViewerTest, TheScaleFollowsTheKeysAResizeAndFullScreen) {
    simulate({}, " ", {"P0848.PAC"});
    png::RgbImage picture = simulated(1);
    auto viewer = view({"--scale", "1"}, {"P0848.PAC"});
    std::string window = window_at_pause(*viewer, 1);
    ASSERT_TRUE(window_shows(window, expected_window(picture, 1)));
    const struct {
        const char* key;
        int width, height, scale;
    } keys[] = {
        {"plus", 1280, 960, 2},
        {"equal", 1400, 1100, 3},  // the window stops at the desktop; the
                                   // middle is shown
        {"minus", 1280, 960, 2},
        {"minus", 640, 480, 1},
        {"minus", 640, 480, 1},
        {"0", 1280, 960, 2},  // the largest that fits 1400 x 1100
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(std::string(k.key) + " to scale " + std::to_string(k.scale));
        x->type_key(window, k.key);
        EXPECT_TRUE(
            window_shows(window, centred(expected_window(picture, k.scale), k.width, k.height)));
    }
    x->resize(window, 1000, 800);
    EXPECT_TRUE(window_shows(window, centred(expected_window(picture, 1), 1000, 800)));

    EXPECT_TRUE(x->serve_full_screen(window, [&] { x->type_key(window, "f"); }));
    EXPECT_TRUE(window_shows(
        window, centred(expected_window(picture, 2), Xvfb::screen_width, Xvfb::screen_height)));
    EXPECT_TRUE(x->serve_full_screen(window, [&] { x->type_key(window, "F11"); }));
    EXPECT_TRUE(window_shows(window, expected_window(picture, 1)));

    x->type_key(window, "q");
    EXPECT_EQ(viewer->wait(), 0);
}

// F1 and ? put the help over the picture and take it away; the terminal has it from the start.
TEST_F(ViewerTest, TheHelpComesAndGoesOverThePicture) {
    simulate({}, " ", {"P0848.PAC"});
    png::RgbImage picture = expected_window(simulated(1), 1);
    auto viewer = view({"--scale", "1"}, {"P0848.PAC"});
    std::string window = window_at_pause(*viewer, 1);
    for (const char* key : {"F1", "question"}) {
        SCOPED_TRACE(key);
        x->type_key(window, key);
        EXPECT_TRUE(eventually([&] { return !same_pixels(x->read_window(window), picture); }));
        x->type_key(window, key);
        EXPECT_TRUE(window_shows(window, picture));
    }
    x->type_key(window, "Escape");
    ASSERT_EQ(viewer->wait(), 0);
    std::string help;
    for (const std::string& line : view::help_lines()) help += line + "\n";
    EXPECT_EQ(viewer->err().rfind(help, 0), 0u) << viewer->err();
}

// Ctrl+A is the key code 1, which the program takes as S. ESC closes the viewer at once,
// after paclook has ended its run as at ESC.
TEST_F(ViewerTest, SAndCtrlASaveTheConvertersBytesEscEndsWithTheScreenRestored) {
    std::string console = simulate({}, "\\x01s\\e", {"P0848.PAC"});
    auto viewer = view({"--scale", "1"}, {"P0848.PAC"});
    x->type_key(window_at_pause(*viewer, 1), "ctrl+a");
    std::string window = window_at_pause(*viewer, 2);
    x->type_key(window, "space");  // takes the saved image away
    x->type_key(window, "s");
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

// With --png, S saves the PNG that the converter's --png writes.
TEST_F(ViewerTest, WithPngSSavesThePngOfTheConverter) {
    auto viewer = view({"--png", "--scale", "1", "--exit-at-end"}, {"P0848.PAC"});
    x->type_key(window_at_pause(*viewer, 1), "s");
    x->type_key(window_at_pause(*viewer, 2), "Escape");
    ASSERT_EQ(viewer->wait(), 0);
    dir.make_dir("converted");
    ToolProcess converter({paclook_binary(), {"--png", "-c", "P0848.PAC", "converted"}, dir.path()},
                          dir / "converted");
    ASSERT_EQ(converter.wait(), 0);
    EXPECT_EQ(dir.read("P084800.png"), dir.read("converted/P084800.png"));
    EXPECT_FALSE(dir.exists("P084800.bmp"));
    EXPECT_FALSE(dir.exists("P084801.png"));
}

TEST_F(ViewerTest, ClosingTheWindowIsEscAndEndsTheViewer) {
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

TEST_F(ViewerTest, WithKItRunsThroughWithoutWaiting) {
    std::string console = simulate({}, "", {"-k", "P0848.PAC"});
    auto viewer = view({"--scale", "1", "--exit-at-end"}, {"-k", "P0848.PAC"});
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

// Z fits the image that paclook centred, not the whole screen, to the desktop (1400 x 1100);
// the window keeps that size for the next image.
TEST_F(ViewerTest, ZFitsTheImageItselfToTheDesktop) {
    simulate({}, " ", {"P0848.PAC"});
    png::RgbImage screen = expected_window(simulated(1), 1);
    int half_w = 0, half_h = 0;
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x) {
            const uint8_t* p = &screen.rgb[((size_t)y * screen.width + x) * 3];
            if (!p[0] && !p[1] && !p[2]) continue;
            half_w = std::max({half_w, screen.width / 2 - x, x + 1 - screen.width / 2});
            half_h = std::max({half_h, screen.height / 2 - y, y + 1 - screen.height / 2});
        }
    ASSERT_GT(half_w, 0);
    int scale = std::min({1400 / (2 * half_w), 1100 / (2 * half_h), 8});
    ASSERT_GT(scale, 2) << "an image smaller than the screen";
    auto viewer = view({"--scale", "1"}, {"P0848.PAC"});
    std::string window = window_at_pause(*viewer, 1);
    x->type_key(window, "z");
    EXPECT_TRUE(window_shows(
        window, centred(expected_window(simulated(1), scale), std::min(2 * half_w * scale, 1400),
                        std::min(2 * half_h * scale, 1100))));
    x->type_key(window, "q");
    EXPECT_EQ(viewer->wait(), 0);
}
