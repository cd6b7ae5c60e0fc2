// paclook-view browsed as an image viewer: back and forward over the screens shown, the
// titles that say where the run is and what S saved, the window that stays at the end of
// the run, archives dropped on it, and archive paths as the shell gives them.
#include "fixture/console_text.h"
#include "fixture/patterns.h"
#include "tools/sim/host_paths.h"
#include "viewer_fixture.h"

using namespace fixture;

namespace {

const std::string end_of_run = titled({"end of run", "Q or ESC to close"});

std::string image_title(int n) { return titled({"P0848.PAC", "image " + std::to_string(n)}); }
std::string looking_back(int n) {
    return titled({"P0848.PAC", "looking back: image " + std::to_string(n) + " of 3"});
}
const std::string held = "key held back: Right returns to the newest screen";

}  // namespace

// Keys held back while looking back never reach paclook: the run is still at its third
// image when the window comes back to it.
TEST_F(ViewerTest, BackAndForwardShowTheEarlierScreensThenSSavesTheNewest) {
    simulate({}, "   ", {"P0848.PAC"});
    auto viewer = view({"--scale", "1"}, {"P0848.PAC"});
    x->type_key(window_at_pause(*viewer, 1), "space");
    x->type_key(window_at_pause(*viewer, 2), "space");
    std::string window = window_at_pause(*viewer, 3);
    const struct {
        const char* key;
        std::string title;
        int screen;
    } steps[] = {
        {"Left", looking_back(2), 2},
        {"Prior", looking_back(1), 1},
        {"space", titled({"P0848.PAC", "looking back: image 1 of 3", held}), 1},
        {"Next", titled({"P0848.PAC", "looking back: image 2 of 3", held}), 2},
        {"Right", image_title(3), 3},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        x->type_key(window, step.key);
        EXPECT_EQ(title_becomes(window, step.title), step.title);
        EXPECT_TRUE(window_shows(window, expected_window(simulated(step.screen), 1)));
    }
    x->type_key(window, "s");
    std::string saved = titled({"P0848.PAC", "image 3", "saved P084802.bmp"});
    EXPECT_EQ(title_becomes(window, saved), saved);
    x->type_key(window, "q");
    ASSERT_EQ(viewer->wait(), 0);
    EXPECT_NE(viewer->err().find("\npaclook-view: saved P084802.bmp\n"), std::string::npos);

    dir.make_dir("converted");
    ToolProcess converter({paclook_binary(), {"-c", "P0848.PAC", "converted"}, dir.path()},
                          dir / "converted");
    ASSERT_EQ(converter.wait(), 0);
    EXPECT_EQ(dir.read("P084802.bmp"), dir.read("converted/P084802.bmp"));
    EXPECT_FALSE(dir.exists("P084800.bmp"));
    EXPECT_FALSE(dir.exists("P084801.bmp"));
}

// Home and End, the wheel and the clicks browse as the keys do; a click at the newest
// screen is the next image.
TEST_F(ViewerTest, HomeEndTheWheelAndClicksBrowse) {
    simulate({}, "   ", {"P0848.PAC"});
    auto viewer = view({"--scale", "1"}, {"P0848.PAC"});
    x->type_key(window_at_pause(*viewer, 1), "space");
    x->click(window_at_pause(*viewer, 2), 1);
    std::string window = window_at_pause(*viewer, 3);
    const struct {
        const char* what;
        std::function<void()> act;
        std::string title;
        int screen;
    } steps[] = {
        {"Home", [&] { x->type_key(window, "Home"); }, looking_back(1), 1},
        {"wheel down", [&] { x->click(window, 5); }, looking_back(2), 2},
        {"End", [&] { x->type_key(window, "End"); }, image_title(3), 3},
        {"wheel up", [&] { x->click(window, 4); }, looking_back(2), 2},
        {"right click", [&] { x->click(window, 3); }, looking_back(1), 1},
        {"click", [&] { x->click(window, 1); }, looking_back(2), 2},
        {"click", [&] { x->click(window, 1); }, image_title(3), 3},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(title_becomes(window, step.title), step.title);
        EXPECT_TRUE(window_shows(window, expected_window(simulated(step.screen), 1)));
    }
    x->click(window, 1);
    EXPECT_EQ(title_becomes(window, end_of_run), end_of_run);
    x->type_key(window, "q");
    EXPECT_EQ(viewer->wait(), 0);
}

// paclook goes on to the next image as soon as it has saved; the window keeps the saved
// image, named in the title, until the next key, which only shows what paclook drew.
TEST_F(ViewerTest, AfterSTheSavedImageStaysUntilTheNextKey) {
    simulate({}, "s  ", {"P0848.PAC"});
    auto viewer = view({"--scale", "1"}, {"P0848.PAC"});
    x->type_key(window_at_pause(*viewer, 1), "s");
    std::string window = window_at_pause(*viewer, 2);
    std::string saved = titled({"P0848.PAC", "image 1", "saved P084800.bmp"});
    EXPECT_EQ(title_becomes(window, saved), saved);
    EXPECT_TRUE(window_shows(window, expected_window(simulated(1), 1)));
    x->type_key(window, "space");
    EXPECT_EQ(title_becomes(window, image_title(2)), image_title(2));
    EXPECT_TRUE(window_shows(window, expected_window(simulated(2), 1)));
    x->type_key(window, "space");
    window_at_pause(*viewer, 3);
    EXPECT_EQ(title_becomes(window, image_title(3)), image_title(3));
    x->type_key(window, "Escape");
    EXPECT_EQ(viewer->wait(), 0);
    EXPECT_TRUE(dir.exists("P084800.bmp"));
    EXPECT_FALSE(dir.exists("P084801.bmp"));
}

// The title names the archive and the image, and once the run is over the window stays on
// its last screen until Q or ESC.
TEST_F(ViewerTest, TitlesSayWhereTheRunIsAndTheWindowStaysAtTheEnd) {
    simulate({}, "   ", {"P0848.PAC"});
    auto viewer = view({"--scale", "1"}, {"P0848.PAC"});
    std::string window = window_at_pause(*viewer, 1);
    EXPECT_EQ(title_becomes(window, image_title(1)), image_title(1));
    x->type_key(window, "space");
    window_at_pause(*viewer, 2);
    x->type_key(window, "space");
    window_at_pause(*viewer, 3);
    EXPECT_EQ(title_becomes(window, image_title(3)), image_title(3));
    x->type_key(window, "BackSpace");
    EXPECT_EQ(title_becomes(window, looking_back(2)), looking_back(2));
    x->type_key(window, "Right");
    x->type_key(window, "space");  // the last image's key ends the run

    EXPECT_EQ(title_becomes(window, end_of_run), end_of_run);
    EXPECT_TRUE(window_shows(window, expected_window(simulated(3), 1)));
    x->type_key(window, "Left");
    EXPECT_EQ(title_becomes(window, looking_back(2)), looking_back(2));
    x->type_key(window, "Right");
    EXPECT_EQ(title_becomes(window, end_of_run), end_of_run);
    EXPECT_TRUE(viewer->running());
    x->type_key(window, "Escape");
    EXPECT_EQ(viewer->wait(), 0);
}

// A drop during the run waits for its end; the dropped archive then runs in its folder,
// with the command line's option, on the same machine.
TEST_F(ViewerTest, ADroppedArchiveRunsOnceTheRunHasEnded) {
    dir.make_dir("other");
    dir.write("other/A.PAC", three_image_archive());
    auto viewer = view({"--scale", "1"}, {"-b", "P0848.PAC"});
    std::string window = window_at_pause(*viewer, 1);
    ASSERT_TRUE(x->drop_files(window, {dir / "other/A.PAC"}));
    std::string waiting = titled({"P0848.PAC", "image 1", "1 dropped, to run after this run"});
    EXPECT_EQ(title_becomes(window, waiting), waiting);
    x->type_key(window, "space");
    x->type_key(window_at_pause(*viewer, 2), "space");
    x->type_key(window_at_pause(*viewer, 3), "space");
    std::string dropped = titled({"A.PAC", "image 1"});
    EXPECT_EQ(title_becomes(window_at_pause(*viewer, 4), dropped), dropped);
    x->type_key(window, "space");
    x->type_key(window_at_pause(*viewer, 5), "space");
    x->type_key(window_at_pause(*viewer, 6), "space");
    EXPECT_EQ(title_becomes(window, end_of_run), end_of_run);
    ASSERT_TRUE(x->drop_files(window, {dir / "other/A.PAC"}));
    EXPECT_EQ(title_becomes(window_at_pause(*viewer, 7), dropped), dropped);
    x->ask_to_close(window);
    ASSERT_EQ(viewer->wait(), 0);
    std::string out = viewer->out();
    EXPECT_EQ(out.find(banner() + "P0848.PAC"), 0u) << out;
    EXPECT_NE(out.find(banner() + "A.PAC"), std::string::npos) << out;
    EXPECT_EQ(out.find('\a'), std::string::npos) << "the -b of the command line";
}

TEST_F(ViewerTest, ArchivesAnywhereRunInTheirFolders) {
    check_path_cases(
        [&](const std::vector<std::string>& args, const std::string& folder) {
            ToolProcess viewer({view_binary(),
                                joined({"--exit-at-end"}, args),
                                folder,
                                {{"DISPLAY", x->display().c_str()}, {"WAYLAND_DISPLAY", nullptr}}},
                               folder);
            EXPECT_EQ(viewer.wait(), 0);
            return viewer.out();
        },
        true);
}

namespace {

// The window's 160 x 120 at (left, top).
png::RgbImage cut(const png::RgbImage& image, int left, int top) {
    png::RgbImage out{160, 120, {}};
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            const uint8_t* p = &image.rgb[((size_t)(top + y) * image.width + left + x) * 3];
            out.rgb.insert(out.rgb.end(), p, p + 3);
        }
    return out;
}

// A screen at a quarter of 640 x 480, each pixel the nearest.
png::RgbImage quarter(const png::RgbImage& screen) {
    png::RgbImage out{160, 120, {}};
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            const uint8_t* p =
                &screen.rgb[((size_t)(y * screen.height / 120) * screen.width + x * 4) * 3];
            out.rgb.insert(out.rgb.end(), p, p + 3);
        }
    return out;
}

std::string overview_at(int n) {
    return titled(
        {"overview", "P0848.PAC, image " + std::to_string(n), "Enter shows it, T or ESC leaves"});
}

}  // namespace

// T shows the screens kept as thumbnails, three to a row at scale 1 (8 pixels apart); a
// click or Enter shows the one chosen as browsing to it does, and T or ESC only leave.
TEST_F(ViewerTest, TheOverviewShowsTheScreensKeptAndGoesToTheOneChosen) {
    simulate({}, "   ", {"P0848.PAC"});
    auto viewer = view({"--scale", "1"}, {"P0848.PAC"});
    x->type_key(window_at_pause(*viewer, 1), "space");
    x->type_key(window_at_pause(*viewer, 2), "space");
    std::string window = window_at_pause(*viewer, 3);
    x->type_key(window, "t");
    EXPECT_EQ(title_becomes(window, overview_at(3)), overview_at(3));
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        png::RgbImage expected = quarter(simulated(n));
        EXPECT_TRUE(eventually([&] {
            return same_pixels(cut(x->read_window(window), 8 + (n - 1) * 168, 8), expected);
        }));
    }
    const struct {
        const char* what;
        std::function<void()> act;
        std::string title;
        int screen;  // 0: the overview, not a screen
    } steps[] = {
        {"a click on the second", [&] { x->click(window, 1, 8 + 168 + 80, 68); }, looking_back(2),
         2},
        {"T", [&] { x->type_key(window, "t"); }, overview_at(2), 0},
        {"Left", [&] { x->type_key(window, "Left"); }, overview_at(1), 0},
        {"Left at the first", [&] { x->type_key(window, "Left"); }, overview_at(1), 0},
        {"T again", [&] { x->type_key(window, "T"); }, looking_back(2), 2},
        {"T", [&] { x->type_key(window, "t"); }, overview_at(2), 0},
        {"Right", [&] { x->type_key(window, "Right"); }, overview_at(3), 0},
        {"Enter on the newest", [&] { x->type_key(window, "Return"); }, image_title(3), 3},
        {"T", [&] { x->type_key(window, "t"); }, overview_at(3), 0},
        {"ESC", [&] { x->type_key(window, "Escape"); }, image_title(3), 3},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(title_becomes(window, step.title), step.title);
        if (step.screen) {
            EXPECT_TRUE(window_shows(window, expected_window(simulated(step.screen), 1)));
        }
    }
    EXPECT_TRUE(viewer->running());
    x->type_key(window, "space");
    EXPECT_EQ(title_becomes(window, end_of_run), end_of_run);
    x->type_key(window, "q");
    EXPECT_EQ(viewer->wait(), 0);
}
