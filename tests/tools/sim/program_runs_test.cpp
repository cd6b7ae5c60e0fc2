// How the simulator's tools make paclook's runs of the names the shell gives: the option,
// the output folder, and each name's folder and DOS name.
#include "sim_tool/program_runs.h"

#include <gtest/gtest.h>

#include "fixture/temp_dir.h"

using namespace fixture;

TEST(ProgramRuns, TheWordsAreAnOptionNamesAndMaybeAnOutputFolder) {
    TempDir dir;
    dir.write("A.PAC", Bytes{1});
    dir.write("B.PAC", Bytes{1});
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string option;
        std::vector<std::string> inputs;
        std::string out_dir;  // "" for none
    } cases[] = {
        {"an option", {"-k", "A.PAC"}, "-k", {"A.PAC"}, ""},
        {"a slash option", {"/c", "A.PAC"}, "/c", {"A.PAC"}, ""},
        {"an absolute path is no option", {"/g/A.PAC"}, "", {"/g/A.PAC"}, ""},
        {"a last name that is no file", {"A.PAC", "out"}, "", {"A.PAC"}, "out"},
        {"a last name that is a file", {"A.PAC", "B.PAC"}, "", {"A.PAC", "B.PAC"}, ""},
        {"a last pattern", {"A.PAC", "*.PAC"}, "", {"A.PAC", "*.PAC"}, ""},
        {"one name alone is never the folder", {"-c", "out"}, "-c", {"out"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim_tool::ProgramWords words = sim_tool::program_words(c.args, dir.path());
        EXPECT_EQ(words.option, c.option);
        EXPECT_EQ(words.inputs, c.inputs);
        EXPECT_EQ(words.has_out_dir, !c.out_dir.empty());
        EXPECT_EQ(words.out_dir, c.out_dir);
    }
}

TEST(ProgramRuns, EachNameRunsInItsFolderUnderItsLastComponent) {
    const struct {
        const char* name;
        std::string folder, dos_name;
    } cases[] = {
        {"GAME.PAC", ".", "GAME.PAC"},
        {"../game/GAME.PAC", "../game", "GAME.PAC"},
        {"/data/game/*.PAC", "/data/game", "*.PAC"},
        {"/GAME.PAC", "/", "GAME.PAC"},
        {"game\\GAME.PAC", ".", "game\\GAME.PAC"},  // a DOS path already
        {"B:/GAME.PAC", ".", "B:/GAME.PAC"},
        {"g*/GAME.PAC", ".", "g*/GAME.PAC"},  // DOS has no wildcard in folders
        {"game/", ".", "game/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim_tool::ProgramWords words;
        words.option = "-c";
        words.inputs = {c.name};
        std::vector<sim_tool::ProgramRun> runs = sim_tool::program_runs(words, "");
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].current_dir, c.folder);
        EXPECT_EQ(runs[0].args, (std::vector<std::string>{"-c", c.dos_name}));
        EXPECT_EQ(runs[0].out_dir, c.folder);
    }
}

TEST(ProgramRuns, OutputFoldersAndDirAreTakenFromEachRunsFolder) {
    TempDir dir;
    dir.make_dir("game");
    dir.make_dir("out");
    sim_tool::ProgramWords words;
    words.inputs = {dir / "game/A.PAC", "B.PAC"};
    words.out_dir = dir / "out";
    words.has_out_dir = true;
    std::vector<sim_tool::ProgramRun> runs = sim_tool::program_runs(words, "");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].args, (std::vector<std::string>{"A.PAC", "../out"}));
    EXPECT_EQ(runs[0].out_dir, dir / "out");
    EXPECT_EQ(runs[1].current_dir, ".");

    words.inputs = {dir / "game/A.PAC", "sub/B.PAC"};
    words.out_dir = "bmp";
    runs = sim_tool::program_runs(words, dir / "out");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].current_dir, dir / "out");
    EXPECT_EQ(runs[0].args, (std::vector<std::string>{"../game/A.PAC", "bmp"}));
    EXPECT_EQ(runs[0].out_dir, dir / "out/bmp");
    EXPECT_EQ(runs[1].args, (std::vector<std::string>{"sub/B.PAC", "bmp"}));

    // No name: the option alone, which paclook answers with its usage.
    runs = sim_tool::program_runs(sim_tool::program_words({"-k"}, ""), "");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].args, (std::vector<std::string>{"-k"}));
}
