// Where the output files go: the default prefix, directories, bare drives and the wildcard
// loop over a folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixture/patterns.h"
#include "fixture/sim_machine.h"

using namespace fixture;

namespace {

Bytes one_image_archive() {
    return build_pac(Layout::offset_table, 0x2E3C,
                     {pattern_tim(Pattern::rings, PixelMode::clut8, 16, 8)});
}

TEST(OutputPlace, DefaultIsTheCurrentDirectory) {
    SimMachine s;
    s.dir.write("TITLE.PAC", one_image_archive());
    s.run({"TITLE.PAC"});
    EXPECT_TRUE(s.dir.exists("TITLE.bmp"));
}

TEST(OutputPlace, DirectoryWithOrWithoutBackslash) {
    for (const char* arg : {"OUT", "OUT\\", "OUT/"}) {
        SimMachine s;
        s.dir.write("TITLE.PAC", one_image_archive());
        s.dir.make_dir("OUT");
        EXPECT_EQ(s.run({"TITLE.PAC", arg}), banner() + "TITLE.PAC\n\n") << arg;
        EXPECT_TRUE(s.dir.exists("OUT/TITLE.bmp")) << arg;
    }
}

TEST(OutputPlace, BareDriveAndDriveRootWriteToThatDrive) {
    for (const char* arg : {"B:", "B:\\"}) {
        SimMachine s;
        s.dir.write("TITLE.PAC", one_image_archive());
        s.dir.make_dir("driveb");
        sim::MachineConfig c = s.machine.config();
        c.drives['B'] = s.dir / "driveb";
        sim::Machine machine(c);
        EXPECT_EQ(machine.run({"TITLE.PAC", arg}).console, banner() + "TITLE.PAC\n\n") << arg;
        EXPECT_TRUE(s.dir.exists("driveb/TITLE.bmp")) << arg;
    }
}

TEST(OutputPlace, DriveThatNamesNothingCannotBeWritten) {
    SimMachine s;
    s.dir.write("TITLE.PAC", one_image_archive());
    EXPECT_EQ(s.run({"TITLE.PAC", "Q:"}), banner() + "TITLE.PAC" + cannot_create() + "\n");
}

TEST(OutputPlace, OrdinaryFileAsDirectoryPassesButCannotBeCreated) {
    SimMachine s;
    s.dir.write("TITLE.PAC", one_image_archive());
    s.dir.write("PLAIN", Bytes{1});
    EXPECT_EQ(s.run({"TITLE.PAC", "PLAIN"}), banner() + "TITLE.PAC" + cannot_create() + "\n");
}

TEST(OutputPlace, DirectoryTooLongForThePrefixIsRefused) {
    SimMachine s;
    s.dir.write("TITLE.PAC", one_image_archive());
    EXPECT_EQ(s.run({"TITLE.PAC", std::string(1020, 'd')}), banner() + no_out_dir() + "\n");
}

TEST(OutputPlace, WildcardListsFilesNotDirectoriesInByteOrder) {
    SimMachine s;
    s.dir.write("B.TXT", Bytes{1});
    s.dir.write("a.txt", Bytes{1});
    s.dir.write("README", Bytes{1});
    s.dir.make_dir("SUB.DIR");
    EXPECT_EQ(s.run({"*.*"}), banner() + "B.TXT\t" + note() + "\nREADME\t" + note() + "\na.txt\t" +
                                  note() + "\n\n");
}

// Another run may rename a listed file away before its turn: the wildcard run passes over
// it with the not-found note on its line, while a named file that is missing ends the run.
TEST(OutputPlace, AMatchGoneBeforeItsTurnIsPassedOver) {
    SimMachine s;
    for (const char* name : {"A.PAC", "B.PAC", "LONGNAME.PAC"})
        s.dir.write(name, one_image_archive());
    s.machine.on_poll([&] {
        std::filesystem::remove(s.dir / "B.PAC");
        std::filesystem::remove(s.dir / "LONGNAME.PAC");
    });
    std::string gone = no_input().substr(1);
    EXPECT_EQ(s.run({"*.PAC"}),
              banner() + "A.PAC\n" + "B.PAC\t\t" + gone + "\nLONGNAME.PAC\t" + gone + "\n\n");
    EXPECT_EQ(s.dir.list(), (std::vector<std::string>{"A.PAC", "A.bmp"}));
    EXPECT_EQ(s.run({"B.PAC"}), banner() + "B.PAC" + no_input() + "\n");
}

TEST(OutputPlace, WildcardInASubdirectoryKeepsItsPath) {
    SimMachine s;
    s.dir.make_dir("GAME");
    s.dir.write("GAME/TITLE.PAC", one_image_archive());
    s.dir.write("GAME/X.TXT", Bytes{1});
    EXPECT_EQ(s.run({"GAME\\*.pac"}), banner() + "TITLE.PAC\n\n");
    EXPECT_TRUE(s.dir.exists("TITLE.bmp"));
}

TEST(OutputPlace, ExtensionCaseDoesNotMatter) {
    for (const char* name : {"TITLE.PAC", "title.pac", "Title.Pac"}) {
        SimMachine s;
        s.dir.write(name, one_image_archive());
        s.run({name});
        std::string stem(name, 5);
        EXPECT_TRUE(s.dir.exists(stem + ".bmp")) << name;
    }
}

TEST(OutputPlace, LongerExtensionIsNoArchive) {
    SimMachine s;
    s.dir.write("GAMEX.PACX", one_image_archive());
    EXPECT_EQ(s.run({"GAMEX.PACX"}), banner() + "GAMEX.PAC" + note() + "\n\n");
    EXPECT_FALSE(s.dir.exists("GAMEX.bmp"));
}

}  // namespace
