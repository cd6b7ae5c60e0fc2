// What went wrong, and what was passed over, said in the window as well as on the terminal:
// a folder without archives, a file that is missing or no archive, a save that cannot be
// made; a folder named takes its archives, and --out chooses where S saves.
#include <sys/stat.h>
#include <unistd.h>

#include "fixture/patterns.h"
#include "viewer_fixture.h"

using namespace fixture;

namespace {

const std::string end_of_run = titled({"end of run", "Q or ESC to close"});

// The notes stand on a dark red band across the top of the window.
bool shows_a_note(const png::RgbImage& shown) {
    return shown.width > 0 && shown.rgb[0] == 96 && shown.rgb[1] == 0 && shown.rgb[2] == 0;
}

}  // namespace

TEST_F(ViewerTest, FailuresAndNotesAreShownInTheWindow) {
    dir.make_dir("folder");
    dir.write("folder/A.PAC", three_image_archive());
    dir.make_dir("empty");
    dir.write("X.PAC", Bytes{'h', 'e', 'l', 'l', 'o'});
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string title;
        bool note;
        int status;
    } cases[] = {
        {"a folder takes its archives", {"folder"}, titled({"A.PAC", "image 1"}), false, 0},
        {"a folder without archives",
         {"empty"},
         titled({"end of run", "Q or ESC to close", "empty: no archive (*.PAC) in this folder"}),
         true,
         1},
        {"a missing file",
         {"NOPE.PAC"},
         titled({"end of run", "Q or ESC to close", "paclook: NOPE.PAC: cannot open"}),
         true,
         1},
        {"no archive",
         {"X.PAC"},
         titled({"end of run", "Q or ESC to close",
                 "X.PAC: not an archive of this game; passed over"}),
         true,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto viewer = view({"--scale", "1"}, c.args);
        // Looked for until it is up with its title: a window found too early may be none.
        std::string window, title;
        EXPECT_TRUE(eventually([&] {
            window = x->find_window(viewer->pid(), 0);
            return !window.empty() && (title = x->window_title(window)) == c.title;
        })) << title;
        EXPECT_TRUE(eventually([&] { return shows_a_note(x->read_window(window)) == c.note; }));
        x->type_key(window, "q");
        EXPECT_EQ(viewer->wait(), c.status) << viewer->err();
    }
}

// paclook would end its run at a save that fails; the viewer says why and the images go on.
// Root writes in any folder, so as root the viewer runs as nobody.
TEST_F(ViewerTest, ASaveThatCannotBeMadeIsSaidAndTheImagesGoOn) {
    dir.make_dir("ro");
    chmod(dir.path().c_str(), 0777);
    for (const char* folder : {"snap", "view"}) chmod((dir / folder).c_str(), 0777);
    chmod((dir / "ro").c_str(), 0555);
    std::vector<std::string> args = {"--scale",    "1",          "--out", "ro",
                                     "--snapshot", dir / "snap", "--",    "P0848.PAC"};
    std::string bin = view_binary();
    if (geteuid() == 0) {
        const std::string setpriv = "/usr/bin/setpriv";  // util-linux
        if (access(setpriv.c_str(), X_OK) != 0) GTEST_SKIP() << "root, and no " << setpriv;
        args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", "--", bin});
        bin = setpriv;
    }
    dir.make_dir("view");
    ToolProcess viewer(
        {bin, args, dir.path(), {{"DISPLAY", x->display().c_str()}, {"WAYLAND_DISPLAY", nullptr}}},
        dir / "view");
    std::string window = window_at_pause(viewer, 1);
    x->type_key(window, "s");
    std::string failed =
        titled({"P0848.PAC", "image 1", "cannot save in " + dir / "ro" + ": Permission denied"});
    EXPECT_EQ(title_becomes(window, failed), failed);
    EXPECT_TRUE(shows_a_note(x->read_window(window)));
    x->type_key(window, "space");
    std::string next = titled({"P0848.PAC", "image 2"});
    EXPECT_EQ(title_becomes(window_at_pause(viewer, 2), next), next);
    EXPECT_FALSE(shows_a_note(x->read_window(window)));
    x->type_key(window, "q");
    EXPECT_EQ(viewer.wait(), 0);
    EXPECT_NE(viewer.err().find("paclook-view: cannot save in"), std::string::npos);
    EXPECT_TRUE(dir.list("ro").empty());
}

TEST_F(ViewerTest, WithOutSSavesInThatFolder) {
    dir.make_dir("saved");
    auto viewer = view({"--scale", "1", "--out", "saved"}, {"P0848.PAC"});
    x->type_key(window_at_pause(*viewer, 1), "s");
    std::string window = window_at_pause(*viewer, 2);
    std::string saved = titled({"P0848.PAC", "image 1", "saved P084800.bmp"});
    EXPECT_EQ(title_becomes(window, saved), saved);
    x->type_key(window, "q");
    EXPECT_EQ(viewer->wait(), 0);
    EXPECT_TRUE(dir.exists("saved/P084800.bmp"));
    EXPECT_FALSE(dir.exists("P084800.bmp"));
}
