// The Linux program over a disc image: the same run as over the folder it was made from,
// and a clear line with status 1 for an image that is broken or hostile.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "fixture/disc_builder.h"
#include "fixture/patterns.h"
#include "host_run.h"

using namespace fixture;

namespace {

// Runs the converter on disc images and judges it by its exit status, its output and the files it
// leaves. The DiscRun tests make one folder, turn it into an ISO image, a BIN and a CUE sheet, and
// expect a run over the disc to match one over the folder. The HostileDisc cases change the ISO
// image byte by byte through small ISO 9660 helpers, wrap it in raw sectors and expect a refusal
// that writes nothing. The last test keeps the image good and varies only the CUE sheet.
Bytes archive(uint16_t width, uint16_t images) {
    std::vector<Bytes> tims;
    // Heights run 4, 5, 6 and so on, so the images of one archive differ and cannot be mixed up
    // unnoticed.
    for (uint16_t i = 0; i < images; ++i)
        tims.push_back(pattern_tim(Pattern::colour_bars, PixelMode::direct15, width, 4 + i));
    return build_pac(Layout::offset_table, 0x2E3C, tims);
}

// The folder a disc is made of: archives at the root and in two folders, one name in
// both, and a file that is no archive.
void make_game_folder(const TempDir& dir) {
    dir.make_dir("src/DATA");
    dir.make_dir("src/CHAR");
    dir.write("src/OPENING.PAC", archive(16, 1));
    dir.write("src/README.TXT", Bytes{'h', 'i'});
    dir.write("src/DATA/TITLE.PAC", archive(24, 2));
    // The two CHAR.PAC differ in width, 8 against 32, and in their number of images, so the output
    // shows which of them was read.
    dir.write("src/DATA/CHAR.PAC", archive(8, 1));
    dir.write("src/CHAR/CHAR.PAC", archive(32, 3));
}

// The files of the folder's disc order: the root, then CHAR, then DATA.
const std::vector<std::string> folder_order = {"src/OPENING.PAC", "src/CHAR/CHAR.PAC",
                                               "src/DATA/CHAR.PAC", "src/DATA/TITLE.PAC"};

void write_text(const TempDir& dir, const std::string& name, const std::string& text) {
    dir.write(name, Bytes(text.begin(), text.end()));
}

// Needs the src folder, so make_game_folder has to run first. The ISO and BIN images hold the same
// volume, and the sheet describes the BIN.
void make_bin_and_cue(const TempDir& dir) {
    Bytes iso = genisoimage_of(dir / "src");
    dir.write("game.iso", iso);
    dir.write("GAME.bin", raw_sectors(iso, RawForm::mode2_form1_2352));
    write_text(dir, "GAME.cue",
               "FILE \"GAME.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n");
}

class DiscRun : public ::testing::Test {
protected:
    void SetUp() override {
        make_game_folder(dir);
        make_bin_and_cue(dir);
    }

    // Stdout, status and the files written of a run into a fresh folder.
    std::pair<Output, std::vector<Bytes>> run_into(const std::string& out,
                                                   std::vector<std::string> args) {
        // Each run gets a folder of its own, so the files found afterwards are from that run
        // alone.
        dir.make_dir(out);
        // Completes the command line round the inputs: the option in front, the output folder
        // last.
        args.insert(args.begin(), "-c");
        args.push_back(out);
        Output o = run_paclook(dir, args);
        std::vector<Bytes> files;
        for (const std::string& name : dir.list(out)) {
            Bytes b = dir.read(out + "/" + name);
            // The name goes in front of the file's bytes, so comparing two runs' lists checks
            // names and contents at once.
            b.insert(b.begin(), name.begin(), name.end());
            files.push_back(b);
        }
        return {o, files};
    }

    TempDir dir;
};

TEST_F(DiscRun, EveryImageOfTheDiscIsWhatTheFolderGives) {
    // The files are named in the disc's order because standard output lists them as they are
    // processed. README.TXT is left out: a whole disc is searched for archives only.
    auto folder = run_into("from-folder", folder_order);
    // Two runs that both failed would also be equal, so the folder's run has to succeed and write
    // something first.
    ASSERT_EQ(folder.first.status, 0) << folder.first.err;
    ASSERT_FALSE(folder.second.empty());
    for (const char* image : {"GAME.cue", "GAME.bin", "game.iso"}) {
        auto disc = run_into(std::string("from-") + image, {image});
        EXPECT_EQ(disc.first.status, 0) << image << ": " << disc.first.err;
        EXPECT_EQ(disc.first.out, folder.first.out) << image;
        EXPECT_EQ(disc.second, folder.second) << image;
    }
}

TEST_F(DiscRun, APatternOrAPathReachesIntoTheDisc) {
    struct Case {
        std::vector<std::string> disc, folder;
    };
    // In each disc argument the path goes on behind the image's name as if the image were a
    // folder. *.* also matches README.TXT, and the last case reads two files of the same name in
    // one run.
    const Case cases[] = {
        {{"GAME.cue/DATA/*.PAC"}, {"src/DATA/*.PAC"}},
        {{"GAME.bin/DATA/TITLE.PAC"}, {"src/DATA/TITLE.PAC"}},
        {{"GAME.cue/*.*"}, {"src/*.*"}},
        {{"GAME.cue/CHAR/CHAR.PAC", "GAME.cue/DATA/CHAR.PAC"},
         {"src/CHAR/CHAR.PAC", "src/DATA/CHAR.PAC"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string tag = std::to_string(n++);
        auto disc = run_into("disc" + tag, c.disc);
        auto folder = run_into("folder" + tag, c.folder);
        // Compared with the folder's status, not with 0: the rule is that both runs end alike.
        EXPECT_EQ(disc.first.status, folder.first.status) << c.disc[0];
        EXPECT_EQ(disc.first.out, folder.first.out) << c.disc[0];
        EXPECT_EQ(disc.second, folder.second) << c.disc[0];
    }
}

TEST_F(DiscRun, ANameOnTheDiscMatchesInAnyCaseAsOnDos) {
    auto lower = run_into("lower", {"game.iso/data/title.pac"});
    auto upper = run_into("upper", {"game.iso/DATA/TITLE.PAC"});
    EXPECT_EQ(lower.first.status, 0);
    // The newlines on both sides make this a whole line: the name is shown as it was typed, not as
    // the disc spells it.
    EXPECT_NE(lower.first.out.find("\ntitle.pac\n"), std::string::npos) << lower.first.out;
    // run_into puts names in front of the bytes, and these differ in case, so the lists cannot be
    // compared whole.
    ASSERT_EQ(lower.second.size(), upper.second.size());
    EXPECT_EQ(dir.read("lower/title.bmp"), dir.read("upper/TITLE.bmp"));
}

TEST_F(DiscRun, ANameNotOnTheDiscIsReportedAsAMissingFileIs) {
    auto disc = run_into("disc", {"GAME.cue/DATA/NONE.PAC"});
    auto folder = run_into("folder", {"src/DATA/NONE.PAC"});
    EXPECT_EQ(disc.first.status, 1);
    // Standard error is not compared, since the two runs were given different paths.
    EXPECT_EQ(disc.first.status, folder.first.status);
    EXPECT_EQ(disc.first.out, folder.first.out);
}

// Hostile and broken images, each made from the game's ISO image.
uint32_t le32(const Bytes& b, size_t at) {
    // Reads the little-endian half of a both-endian field. The casts come before the shifts
    // because a byte of 0x80 or more shifted by 24 would overflow int.
    return b[at] | (uint32_t)b[at + 1] << 8 | (uint32_t)b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

// ISO 9660 stores such a number twice in 8 bytes, little-endian and then big-endian. 0x01020304
// becomes 04 03 02 01 01 02 03 04. Both halves are written, so a spoiled value is not caught
// merely because they disagree.
void set_both32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + (size_t)i] = (uint8_t)(v >> (8 * i));
        b[at + 7 - (size_t)i] = (uint8_t)(v >> (8 * i));
    }
}

// The primary volume descriptor is sector 16 and the root's record lies 156 bytes into it, at byte
// 32924.
constexpr size_t root_record = 16 * 2048 + 156;

// The byte where the root directory's record of the name starts.
size_t record_in_root(const Bytes& iso, const std::string& name) {
    // Offset 2 of a record holds the first sector of its data.
    size_t root = (size_t)le32(iso, root_record + 2) * 2048;
    // A record's first byte is its length, so adding it leads to the next one, and a zero ends the
    // walk. That suffices while the root fits into one sector. Names are compared by their start,
    // since the disc stores OPENING.PAC with a version behind it. A caller must look a record up
    // before it spoils the lengths on the way.
    for (size_t at = root; iso[at] != 0; at += iso[at])
        if (iso[at + 32] >= name.size() &&
            std::memcmp(&iso[at + 33], name.data(), name.size()) == 0)
            return at;
    // Stops the test, so a case cannot go on with an image it failed to spoil.
    throw std::runtime_error("no record " + name);
}

// The shortest record: 33 fixed bytes and a name of one byte. Names 0 and 1 stand for the
// directory itself and its parent, and flag 2 marks a directory.
Bytes directory_record(uint32_t extent, uint32_t bytes, bool directory, uint8_t name) {
    Bytes r(34, 0);
    r[0] = 34;
    set_both32(r, 2, extent);
    set_both32(r, 10, bytes);
    r[25] = directory ? 2 : 0;
    r[28] = r[31] = 1;  // volume sequence number 1, both orders
    r[32] = 1;
    r[33] = name;
    return r;
}

// A volume whose every directory holds one more, `depth` deep, by hand: no tool makes it.
Bytes nested_volume(uint32_t depth) {
    // Sectors 16 and 17 hold the volume descriptor and the terminator. The directories follow from
    // 18, one sector each, so directory i is sector 18 + i.
    const uint32_t first = 18;
    Bytes iso((size_t)(first + depth) * 2048, 0);
    uint8_t* pvd = &iso[16 * 2048];
    pvd[0] = 1, std::memcpy(pvd + 1, "CD001", 5), pvd[6] = 1;
    set_both32(iso, 16 * 2048 + 80, first + depth);
    // The block size 2048 is 0x0800, stored as 00 08 and then 08 00.
    pvd[128] = 0x00, pvd[129] = 0x08, pvd[130] = 0x08, pvd[131] = 0x00;
    Bytes root = directory_record(first, 2048, true, 0);
    std::copy(root.begin(), root.end(), pvd + 156);
    uint8_t* end = &iso[17 * 2048];
    end[0] = 255, std::memcpy(end + 1, "CD001", 5), end[6] = 1;
    for (uint32_t i = 0; i < depth; ++i) {
        size_t at = (size_t)(first + i) * 2048;
        Bytes self = directory_record(first + i, 2048, true, 0);
        // The root has no parent, so its second record points back to itself.
        Bytes parent = directory_record(i ? first + i - 1 : first, 2048, true, 1);
        Bytes child = directory_record(first + i + 1, 2048, true, 'D');
        std::copy(self.begin(), self.end(), iso.begin() + (ptrdiff_t)at);
        std::copy(parent.begin(), parent.end(), iso.begin() + (ptrdiff_t)at + 34);
        // The last directory gets no child: that record would name sector first + depth, just past
        // the end of the image.
        if (i + 1 < depth) std::copy(child.begin(), child.end(), iso.begin() + (ptrdiff_t)at + 68);
    }
    return iso;
}

struct Hostile {
    const char* what;
    std::function<void(const TempDir&, Bytes&)> make;  // the ISO image to spoil, or other files
    const char* said;                                  // in the line on standard error
};

// Each entry spoils one thing, so the phrase expected can be tied to it. Both cuts keep whole
// sectors: 18 leaves the descriptor in sector 16 but no directories, while 8 ends before it.
const Hostile hostile_cases[] = {
    {"cut inside its directories", [](const TempDir&, Bytes& iso) { iso.resize(18 * 2048); },
     "past the end of the image"},
    {"cut before its volume descriptor", [](const TempDir&, Bytes& iso) { iso.resize(8 * 2048); },
     "no ISO 9660 volume descriptor"},
    {"a root record of zero length", [](const TempDir&, Bytes& iso) { iso[root_record] = 0; },
     "root directory record is broken"},
    {"a record shorter than its name",
     [](const TempDir&, Bytes& iso) { iso[record_in_root(iso, "OPENING.PAC")] = 20; },
     "shorter than its name"},
    {"a record longer than its sector",
     [](const TempDir&, Bytes& iso) {
         size_t at = record_in_root(iso, "README.TXT");
         iso[at] = 255;
         // Leaves no zero byte in the lengthened record. The name behind its first letter is
         // overwritten too, so the lookup above has to come first.
         std::fill(iso.begin() + (ptrdiff_t)at + 34, iso.begin() + (ptrdiff_t)at + 255, 1);
         // the directory's size cut to end inside it
         set_both32(iso, root_record + 10, (uint32_t)(at % 2048 + 100));
         // The size is also kept in the root's own first record, which is changed to match the one
         // in the descriptor. The directory now ends 100 bytes behind the start of a record that
         // claims 255.
         size_t root = (size_t)le32(iso, root_record + 2) * 2048;
         set_both32(iso, root + 10, (uint32_t)(at % 2048 + 100));
     },
     "past the end of its sector"},
    {"a directory of a huge size",
     [](const TempDir&, Bytes& iso) {
         // A whole number of sectors, so only its size is wrong. Added to an offset in 32 bits it
         // could wrap round to a small number.
         set_both32(iso, record_in_root(iso, "DATA") + 10, 0xFFFFF000);
     },
     "past the end of the image"},
    {"a file's extent beyond the end",
     [](const TempDir&, Bytes& iso) {
         // Sector 0x00FFFFFF starts near 32 GiB, so its byte offset does not fit into 32 bits.
         set_both32(iso, record_in_root(iso, "OPENING.PAC") + 2, 0x00FFFFFF);
     },
     "past the end of the image"},
    {"two byte orders that disagree",
     [](const TempDir&, Bytes& iso) { iso[record_in_root(iso, "OPENING.PAC") + 10] ^= 1; },
     "disagree"},
    {"a directory that holds itself",
     [](const TempDir&, Bytes& iso) {
         // DATA now starts where the root does, so walking into it meets DATA again, without end
         // unless visited sectors are remembered.
         set_both32(iso, record_in_root(iso, "DATA") + 2, le32(iso, root_record + 2));
     },
     "met twice"},
    {"10,000 nested directories", [](const TempDir&, Bytes& iso) { iso = nested_volume(10000); },
     "nested too deep"},
};

class HostileDisc : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileDisc, IsOneClearLineAndStatus1) {
    TempDir dir;
    make_game_folder(dir);
    Bytes iso = genisoimage_of(dir / "src");
    GetParam().make(dir, iso);
    // The same spoiled volume has to be refused as plain sectors and in both raw forms.
    for (RawForm form : {RawForm::mode1_2352, RawForm::mode2_form1_2352}) {
        dir.write("GAME.iso", iso);
        dir.write("GAME.bin", raw_sectors(iso, form));
        // The last name asks for one file that may itself be intact; the run must still fail,
        // since the fault lies in the volume.
        for (const char* image : {"GAME.iso", "GAME.bin", "GAME.bin/DATA/TITLE.PAC"}) {
            dir.make_dir("out");
            Output o = run_paclook(dir, {"-c", image, "out"});
            EXPECT_EQ(o.status, 1) << image << "\n" << o.err;
            EXPECT_NE(o.err.find(GetParam().said), std::string::npos) << image << "\n" << o.err;
            EXPECT_TRUE(dir.list("out").empty()) << image;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Images, HostileDisc, ::testing::ValuesIn(hostile_cases),
                         [](const auto& info) {
                             // Letters and digits only, as test names require: "10,000 nested
                             // directories" becomes 10000nesteddirectories.
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 if (std::isalnum((unsigned char)*p)) name += *p;
                             return name;
                         });

TEST(CueSheet, NamingAMissingOrOutsideBinIsOneClearLineAndStatus1) {
    struct Case {
        const char* sheet;
        const char* said;
    };
    // The seconds of an INDEX end at 59, so 00:61:00 is no time.
    const Case cases[] = {
        {"FILE \"GONE.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n",
         "cannot open GONE.bin"},
        {"FILE \"../GAME.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n",
         "outside its folder"},
        {"FILE \"GAME.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n", "no data track"},
        {"FILE \"GAME.bin\" BINARY\n  TRACK 01 MODE9/2352\n", "unknown type"},
        {"FILE \"GAME.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:61:00\n", "a bad INDEX"},
    };
    TempDir dir;
    make_game_folder(dir);
    make_bin_and_cue(dir);
    dir.make_dir("out");
    for (const Case& c : cases) {
        // Only the sheet is replaced. GAME.bin stays a good image, so a failure comes from the
        // sheet.
        write_text(dir, "GAME.cue", c.sheet);
        Output o = run_paclook(dir, {"-c", "GAME.cue", "out"});
        EXPECT_EQ(o.status, 1) << c.sheet;
        EXPECT_NE(o.err.find(c.said), std::string::npos) << c.sheet << o.err;
        EXPECT_TRUE(dir.list("out").empty());
    }
}

}  // namespace
