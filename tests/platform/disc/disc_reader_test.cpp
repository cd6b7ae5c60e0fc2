// The disc reader against images that genisoimage makes of a folder, in every sector form
// and behind CUE sheets; libcdio's iso-info and iso-read as the independent reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>

#include "fixture/disc_builder.h"
#include "fixture/temp_dir.h"
#include "platform/disc/disc_image.h"

namespace {

using fixture::Bytes;
using fixture::RawForm;

// Makes one ISO image from a folder of known files and reads it back through DiscImage, as it is
// or wrapped into raw sectors and CUE sheets. The fixture's SetUp leaves the image both in memory,
// for the tests that convert or spoil it, and on disk as game.iso. What the reader lists or reads
// is then compared with the source folder or with the output of the libcdio tools. DiscImage
// reports errors as text, so an empty string is success throughout.
std::string lower(std::string s) {
    // tolower is undefined for a negative char, hence the cast to unsigned char first.
    for (char& c : s) c = (char)std::tolower((unsigned char)c);
    return s;
}

// Reads until the pipe ends. If popen fails the pipe is null, the loop does not run and the result
// is empty. The command's exit status is dropped, so a caller has to check that it got any text.
std::string command_output(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    char buffer[4096];
    for (size_t n; pipe && (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        out.append(buffer, n);
    return out;
}

// 7 * 2048 is a multiple of 256, so without the last term every sector would hold the same bytes.
// i >> 11 adds one per sector: byte 0 is seed, byte 2048 is seed + 1. A sector that is read twice,
// skipped or swapped therefore shows.
Bytes pattern_bytes(size_t size, uint8_t seed) {
    Bytes b(size);
    for (size_t i = 0; i < size; ++i) b[i] = (uint8_t)(seed + i * 7 + (i >> 11));
    return b;
}

// Sizes round the sector and the reader's 64-sector reads: none, one byte, one sector and
// a byte, and more than 64 sectors.
const std::map<std::string, size_t> disc_files = {
    {"EMPTY.PAC", 0},         {"ONE.PAC", 1},           {"TITLE.DAT", 2048},
    {"DATA/TITLE.PAC", 2049}, {"DATA/BIG.PAC", 140000}, {"DATA/SUB/DEEP.PAC", 5000},
    {"CHAR/CHAR.PAC", 3000},  {"CHAR/TITLE.PAC", 70},
};

class DiscReader : public ::testing::Test {
protected:
    // Each file gets its own seed, so one file's bytes cannot pass for another's, as with the two
    // named TITLE.PAC.
    void SetUp() override {
        uint8_t seed = 1;
        for (const auto& [name, size] : disc_files) {
            size_t slash = name.rfind('/');
            // Called again for each file in the same folder, and for src/CHAR before anything has
            // made src, so make_dir has to accept a folder that exists and create missing parents.
            if (slash != name.npos) dir.make_dir("src/" + name.substr(0, slash));
            dir.write("src/" + name, pattern_bytes(size, seed++));
        }
        iso = fixture::genisoimage_of(dir / "src");
        dir.write("game.iso", iso);
    }

    // Every file of the tree read back equals the one it was made from.
    void expect_files(const DiscImage& disc) {
        // Counts the files compared. Without it a listing that lost entries, or an empty one,
        // would pass.
        size_t seen = 0;
        for (const DiscDirectory& d : disc.tree().directories)
            for (const DiscEntry& e : d.entries) {
                // A subdirectory shows up twice, as an entry of its parent and as a DiscDirectory
                // of its own. Its files are met through the latter.
                if (e.directory) continue;
                std::string path = d.path.empty() ? e.name : d.path + "/" + e.name;
                Bytes bytes(e.bytes);
                // read_file is given no buffer size, so the buffer must hold e.bytes bytes. For
                // EMPTY.PAC that is zero and data() may be null.
                ASSERT_EQ(disc.read_file(e, bytes.data()), "") << path;
                EXPECT_EQ(bytes, dir.read("src/" + path)) << path;
                ++seen;
            }
        EXPECT_EQ(seen, disc_files.size());
    }

    fixture::TempDir dir;
    Bytes iso;
};

TEST_F(DiscReader, TheListingIsThatOfIsoInfo) {
    DiscImage disc;
    ASSERT_EQ(disc.open(dir / "game.iso"), "");
    // iso-info: "/DATA/:" before each directory, "  - [LSN     25]      2049 ... title.pac".
    std::istringstream info(command_output("iso-info --no-header -l '" + dir / "game.iso" + "'"));
    // Both listings are brought to one form, "/data/title.pac LSN SIZE" in lower case, and
    // compared as text.
    std::vector<std::string> theirs, ours;
    std::string line, folder;
    while (std::getline(info, line)) {
        if (!line.empty() && line[0] == '/' && line.back() == ':')
            folder = line.substr(0, line.size() - 1);
        // Column 2 holds '-' for a file and 'd' for a directory. The length check also covers the
        // parse below, which starts at column 4.
        if (line.size() < 5 || (line[2] != '-' && line[2] != 'd')) continue;
        unsigned lsn;
        unsigned long size;
        char name[256];
        // The four skipped words do not count in sscanf's result, so 3 means sector, size and name
        // were all read. %255s leaves room for the terminator in name.
        if (std::sscanf(line.c_str() + 4, "[LSN %u] %lu %*s %*s %*s %*s %255s", &lsn, &size,
                        name) != 3 ||
            std::string(name) == "." || std::string(name) == "..")
            continue;
        theirs.push_back(folder + name + " " + std::to_string(lsn) + " " + std::to_string(size));
    }
    for (const DiscDirectory& d : disc.tree().directories)
        for (const DiscEntry& e : d.entries)
            ours.push_back(lower("/" + d.path + (d.path.empty() ? "" : "/") + e.name) + " " +
                           std::to_string(e.sector) + " " + std::to_string(e.bytes));
    // The two sides may walk the directories in different orders, so only the sorted lists can be
    // compared.
    std::sort(theirs.begin(), theirs.end());
    std::sort(ours.begin(), ours.end());
    // Tells a missing iso-info, or output the parser does not understand, from a wrong listing by
    // the reader.
    ASSERT_FALSE(theirs.empty());
    EXPECT_EQ(ours, theirs);
}

TEST_F(DiscReader, EveryFileIsWhatIsoReadReads) {
    DiscImage disc;
    ASSERT_EQ(disc.open(dir / "game.iso"), "");
    for (const auto& [name, size] : disc_files) {
        const DiscEntry* e = disc.find(name, nullptr);
        ASSERT_TRUE(e) << name;
        Bytes ours(e->bytes);
        ASSERT_EQ(disc.read_file(*e, ours.data()), "");
        std::string out = dir / "iso-read.out";
        // The slash of dir / "game.iso" binds tighter than +, so the path is joined before it goes
        // between the quotes. The name is in lower case, the form in which iso-info lists it.
        std::string command = "iso-read -i '" + dir / "game.iso" + "' -e '/" + lower(name) +
                              "' -o '" + out + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << name;
        EXPECT_EQ(ours, dir.read("iso-read.out")) << name;
    }
}

TEST_F(DiscReader, DirectoriesComeInTheDiscsOrderAndNamesLoseTheirVersion) {
    DiscImage disc;
    ASSERT_EQ(disc.open(dir / "game.iso"), "");
    std::vector<std::string> paths;
    for (const DiscDirectory& d : disc.tree().directories) paths.push_back(d.path);
    // The root has the empty path, and a parent stands before its children.
    EXPECT_EQ(paths, (std::vector<std::string>{"", "CHAR", "DATA", "DATA/SUB"}));
    EXPECT_TRUE(disc.find("data/title.pac", nullptr)) << "a DOS name matches in any case";
    EXPECT_FALSE(disc.find("DATA/TITLE.PAC;1", nullptr));
}

// Every form a player keeps, told by its CUE sheet or, alone, by its sectors.
struct FormCase {
    const char* what;
    // With raw false this only picks the track type for the sheet, and the sheets of those cases
    // have no %s to print it.
    RawForm form;
    bool raw;  // else the ISO image itself
    // The CUE sheet, %s the data track's type; "" for the image alone.
    const char* cue;
};

// track01.bin and track02.bin are never written: the disc must open with the data track's file
// alone. The sheets also vary line ends, a REM line and an unquoted file name. A PREGAP is not
// stored in the file, so the data there still starts at its first byte.
const FormCase form_cases[] = {
    {"ISO image alone", RawForm::mode1_2352, false, ""},
    {"Mode 1 BIN alone", RawForm::mode1_2352, true, ""},
    {"Mode 2 Form 1 BIN alone", RawForm::mode2_form1_2352, true, ""},
    {"Mode 2 2336 BIN alone", RawForm::mode2_form1_2336, true, ""},
    {"ISO behind a CUE sheet", RawForm::mode1_2352, false,
     "FILE \"game.bin\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n"},
    {"one track", RawForm::mode2_form1_2352, true,
     "FILE \"game.bin\" BINARY\r\n  TRACK 01 %s\r\n    INDEX 01 00:00:00\r\n"},
    {"Mode 1, audio tracks after it", RawForm::mode1_2352, true,
     "REM made by the tests\nFILE \"game.bin\" BINARY\n  TRACK 01 %s\n    INDEX 01 00:00:00\n"
     "FILE \"track02.bin\" BINARY\n  TRACK 02 AUDIO\n    INDEX 00 00:00:00\n"
     "    INDEX 01 00:02:00\n"},
    {"2336, several files, an audio track first", RawForm::mode2_form1_2336, true,
     "FILE \"track01.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
     "FILE game.bin BINARY\n  TRACK 02 %s\n    PREGAP 00:02:00\n    INDEX 01 00:00:00\n"},
};

class DiscForms : public DiscReader, public ::testing::WithParamInterface<FormCase> {};

TEST_P(DiscForms, EveryFileReadsAsItWasMade) {
    const FormCase& c = GetParam();
    Bytes image = c.raw ? fixture::raw_sectors(iso, c.form) : iso;
    // The name is game.bin even for a plain ISO image, so the extension tells the reader nothing
    // about the sector form.
    dir.write("game.bin", image);
    std::string path = dir / "game.bin";
    if (*c.cue) {
        char sheet[1024];
        // The sheet is the format string. Where it has no %s the extra argument is ignored.
        std::snprintf(sheet, sizeof sheet, c.cue, fixture::cue_track_type(c.form));
        dir.write("game.cue", Bytes(sheet, sheet + std::strlen(sheet)));
        path = dir / "game.cue";
    }
    DiscImage disc;
    ASSERT_EQ(disc.open(path), "");
    expect_files(disc);
}

INSTANTIATE_TEST_SUITE_P(Forms, DiscForms, ::testing::ValuesIn(form_cases), [](const auto& info) {
    // A test name may hold only letters and digits here, so the rest is dropped: "Mode 2 2336 BIN
    // alone" becomes Mode22336BINalone. The shortened names must stay unique.
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
        if (std::isalnum((unsigned char)*p)) name += *p;
    return name;
});

TEST_F(DiscReader, ADataTrackBehindAnAudioTrackInTheSameFileStartsAfterIt) {
    // Ten audio sectors fill frames 0 to 9, so the data starts at frame 10, byte 23520, which is
    // INDEX 01. INDEX 00 at frame 8 opens the gap before the track; a reader that started there
    // would be two sectors early.
    Bytes audio(2352 * 10, 0x55);
    Bytes image = audio;
    Bytes raw = fixture::raw_sectors(iso, RawForm::mode2_form1_2352);
    image.insert(image.end(), raw.begin(), raw.end());
    dir.write("game.bin", image);
    const char sheet[] =
        "FILE \"game.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
        "  TRACK 02 MODE2/2352\n    INDEX 00 00:00:08\n    INDEX 01 00:00:10\n";
    dir.write("game.cue", Bytes(sheet, sheet + sizeof sheet - 1));
    DiscImage disc;
    ASSERT_EQ(disc.open(dir / "game.cue"), "");
    expect_files(disc);
}

TEST_F(DiscReader, AFileThatHoldsAForm2SectorIsNoData) {
    Bytes raw = fixture::raw_sectors(iso, RawForm::mode2_form1_2352);
    // Opened only to learn where BIG.PAC lies. Sector numbers are the same in the ISO and raw
    // images, so they serve for raw as well. big points into probe, which has to outlive it.
    DiscImage probe;
    ASSERT_EQ(probe.open(dir / "game.iso"), "");
    const DiscEntry* big = probe.find("DATA/BIG.PAC", nullptr);
    ASSERT_TRUE(big);
    Bytes form2 = fixture::form2_sector(big->sector + 3);
    // Sector n of the raw image starts at n * 2352. BIG.PAC fills 69 sectors, so its fourth is
    // well inside the file.
    std::copy(form2.begin(), form2.end(), raw.begin() + (ptrdiff_t)(big->sector + 3) * 2352);
    dir.write("game.bin", raw);
    DiscImage disc;
    ASSERT_EQ(disc.open(dir / "game.bin"), "");
    Bytes bytes(big->bytes);
    // The odd sector does not stop the disc from opening; the error comes when the file that holds
    // it is read.
    EXPECT_NE(disc.read_file(*disc.find("DATA/BIG.PAC", nullptr), bytes.data()), "");
}

}  // namespace
