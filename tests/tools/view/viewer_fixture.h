// The viewer's tests under a real X server: a pacgen archive of three images (15-bit, 8-bit
// and 4-bit) in a folder of the test's own, paclook-sim for what the screens must be, and
// the viewer started there. Every wait is for what is checked, with a deadline for a fault.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "fixture/temp_dir.h"
#include "sim_tool/png_file.h"
#include "tools/sim/tool_process.h"
#include "x_display.h"

namespace fixture {

// The picture as the window must show it: each pixel `scale` times across; rows nearest
// to their place, the 400-line screen stretched to 4:3 unless pixels stay square.
inline png::RgbImage expected_window(const png::RgbImage& picture, int scale,
                                     bool square_pixels = false) {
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

// An image in the middle of a black width x height, or its middle where it is larger.
inline png::RgbImage centred(const png::RgbImage& image, int width, int height) {
    png::RgbImage out{width, height, std::vector<uint8_t>((size_t)width * height * 3, 0)};
    int left = (width - image.width) / 2, top = (height - image.height) / 2;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int from_x = x - left, from_y = y - top;
            if (from_x < 0 || from_y < 0 || from_x >= image.width || from_y >= image.height)
                continue;
            std::copy_n(&image.rgb[((size_t)from_y * image.width + from_x) * 3], 3,
                        &out.rgb[((size_t)y * width + x) * 3]);
        }
    return out;
}

inline ::testing::AssertionResult same_pixels(const png::RgbImage& shown,
                                              const png::RgbImage& expected) {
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

inline png::RgbImage read_png(const std::string& path) {
    png::RgbImage image;
    EXPECT_TRUE(png::read_rgb(path, image)) << path;
    return image;
}

// Waits until `done` holds, for at most 20 s; whether it came to hold.
inline bool eventually(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

inline std::string pause_name(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "pause-%02d.png", n);
    return name;
}

inline std::vector<std::string> joined(std::vector<std::string> a,
                                       const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The title's parts stand between em dashes.
inline std::string titled(const std::vector<std::string>& parts) {
    std::string t;
    for (const std::string& part : parts) t += (t.empty() ? "" : " \xE2\x80\x94 ") + part;
    return t;
}

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "xwd"})
            if (std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()))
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
    png::RgbImage simulated(int pause) { return read_png(dir / ("sim/" + pause_name(pause))); }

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
        EXPECT_TRUE(eventually([&] { return dir.exists("snap/" + pause_name(n)); }))
            << "no pause " << n;
        std::string window = x->find_window(viewer.pid());
        EXPECT_NE(window, "");
        return window;
    }

    // Waits for the title (the bell may flash it for a moment); the last one seen.
    std::string title_becomes(const std::string& window, const std::string& expected) {
        std::string title;
        eventually([&] { return (title = x->window_title(window)) == expected; });
        return title;
    }

    // Waits for the window to show the image; whether it did.
    ::testing::AssertionResult window_shows(const std::string& window,
                                            const png::RgbImage& expected) {
        png::RgbImage shown;
        if (eventually([&] { return same_pixels(shown = x->read_window(window), expected); }))
            return ::testing::AssertionSuccess();
        return same_pixels(shown, expected);
    }

    TempDir dir;
    std::unique_ptr<Xvfb> x;
};

}  // namespace fixture
