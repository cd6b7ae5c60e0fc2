// paclook-sim takes archive paths as the shell gives them: see host_paths.h.
#include "tools/sim/host_paths.h"

#include "fixture/console_text.h"
#include "fixture/disc_builder.h"

using namespace fixture;

TEST(SimToolPaths, ArchivesAnywhereRunInTheirFolders) {
    check_path_cases([](const std::vector<std::string>& args, const std::string& dir) {
        ToolProcess sim({sim_binary(), args, dir}, dir);
        EXPECT_EQ(sim.wait(), 0);
        EXPECT_EQ(sim.err(), "");
        return sim.out();
    });
}

// ESC ends a pattern in paclook; it ends the runs of the files behind it too.
TEST(SimToolPaths, EscEndsTheRunsBehindIt) {
    TempDir dir;
    dir.write("A.PAC", three_image_archive());
    dir.write("B.PAC", three_image_archive());
    const struct {
        const char* keys;
        int banners;
    } cases[] = {{"   \\e", 2}, {"\\e", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        ToolProcess sim({sim_binary(), {"--press", c.keys, "--", "A.PAC", "B.PAC"}, dir.path()},
                        dir.path());
        EXPECT_EQ(sim.wait(), 0);
        std::string out = sim.out();
        size_t banners = 0;
        for (size_t at = 0; (at = out.find(banner(), at)) != out.npos; at += banner().size())
            ++banners;
        EXPECT_EQ(banners, (size_t)c.banners) << out;
    }
}

// A disc image named alone runs every archive on it, each as the folder's file would.
TEST(SimToolPaths, ADiscImageRunsEveryArchiveOnItAsTheFolderDoes) {
    TempDir dir;
    dir.make_dir("src/DATA");
    dir.write("src/A.PAC", three_image_archive());
    dir.write("src/DATA/B.PAC", three_image_archive());
    Bytes iso = genisoimage_of(dir / "src");
    dir.write("GAME.bin", raw_sectors(iso, RawForm::mode2_form1_2352));
    dir.make_dir("disc");
    dir.make_dir("folder");
    ToolProcess disc({sim_binary(), {"-c", "GAME.bin", dir / "disc"}, dir.path()}, dir.path());
    ASSERT_EQ(disc.wait(), 0) << disc.err();
    std::string disc_out = disc.out();
    ToolProcess folder(
        {sim_binary(), {"-c", "src/A.PAC", "src/DATA/B.PAC", dir / "folder"}, dir.path()},
        dir.path());
    ASSERT_EQ(folder.wait(), 0);
    EXPECT_EQ(disc_out, folder.out());
    ASSERT_EQ(dir.list("disc"), dir.list("folder"));
    EXPECT_FALSE(dir.list("disc").empty());
    for (const std::string& name : dir.list("disc"))
        EXPECT_EQ(dir.read("disc/" + name), dir.read("folder/" + name)) << name;
}
