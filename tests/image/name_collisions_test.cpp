// No image of a run replaces another image of the same run: a name already written takes
// the lowest free name of the numbered form, and every image's bytes are kept.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>

#include "fixture/bmp_expect.h"
#include "fixture/patterns.h"
#include "fixture/sim_machine.h"

using namespace fixture;

namespace {

// Image `serial` of the whole run, distinct from every other one by its size.
Bytes image(int serial) {
    return pattern_tim(Pattern::gradient, PixelMode::direct15, (uint16_t)(4 + 2 * (serial % 40)),
                       (uint16_t)(1 + serial / 40));
}

struct Archive {
    std::string name;
    int images;  // 1, 3 or 26: a size row of that many
    int first;   // serial of its first image
};

Bytes archive_bytes(const Archive& a) {
    std::vector<Bytes> images;
    for (int i = 0; i < a.images; ++i) images.push_back(image(a.first + i));
    if (a.images == 1) return build_pac(Layout::offset_table, 0x2E3C, images);
    return build_pac(Layout::slot_directory, a.images == 3 ? 0x0848 : 0x59A8, images);
}

std::string numbered(const std::string& stem, int n) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02d", n);
    return stem + digits + ".bmp";
}

std::string taken(const std::string& archive, const std::string& wanted, const std::string& got) {
    return "paclook: " + archive + ": " + wanted +
           " is taken in this run; this image is saved as " + got + "\n";
}

struct Case {
    const char* what;
    std::vector<Archive> archives;     // in the order the search reports them
    std::string console;               // behind the banner
    std::map<std::string, int> files;  // every BMP written and the serial of its image
    std::string reports;
    int status = 0;
};

std::map<std::string, int> numbered_files(const std::string& stem, int from, int to, int serial) {
    std::map<std::string, int> files;
    for (int n = from; n <= to; ++n) files[numbered(stem, n)] = serial + n - from;
    return files;
}

std::map<std::string, int> joined(std::map<std::string, int> a,
                                  const std::map<std::string, int>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

std::vector<Case> cases() {
    std::vector<Case> c;
    c.push_back({"multi-image archives sharing six characters",
                 {{"CHARDAT2.PAC", 3, 0}, {"CHARDATA.PAC", 3, 3}},
                 "CHARDAT2.PAC\nCHARDATA.PAC -> CHARDA03.bmp CHARDA04.bmp CHARDA05.bmp\n\n",
                 numbered_files("CHARDA", 0, 5, 0),
                 taken("CHARDATA.PAC", "CHARDA00.bmp", "CHARDA03.bmp") +
                     taken("CHARDATA.PAC", "CHARDA01.bmp", "CHARDA04.bmp") +
                     taken("CHARDATA.PAC", "CHARDA02.bmp", "CHARDA05.bmp")});
    c.push_back({"long names sharing eight characters",
                 {{"BACKGROUND1.PAC", 1, 0}, {"BACKGROUND2.PAC", 1, 1}},
                 "BACKGROU.PAC\nBACKGROU.PAC -> BACKGR00.bmp\n\n",
                 {{"BACKGROU.bmp", 0}, {"BACKGR00.bmp", 1}},
                 taken("BACKGROUND2.PAC", "BACKGROU.bmp", "BACKGR00.bmp")});
    c.push_back({"a single-image archive after a multi-image one",
                 {{"CHARDA.PAC", 3, 0}, {"CHARDA01.PAC", 1, 3}},
                 "CHARDA.PAC\nCHARDA01.PAC -> CHARDA03.bmp\n\n",
                 numbered_files("CHARDA", 0, 3, 0),
                 taken("CHARDA01.PAC", "CHARDA01.bmp", "CHARDA03.bmp")});
    c.push_back({"names that differ keep their bytes as before",
                 {{"CHARDA.PAC", 3, 0}, {"CHARDB.PAC", 1, 3}, {"CHARDC.PAC", 3, 4}},
                 "CHARDA.PAC\nCHARDB.PAC\nCHARDC.PAC\n\n",
                 joined(joined(numbered_files("CHARDA", 0, 2, 0), {{"CHARDB.bmp", 3}}),
                        numbered_files("CHARDC", 0, 2, 4)),
                 ""});
    // Four archives of 26 images under one stem: the 100th name is the last.
    Case full{"the 100th name is the last",
              {{"CHARDAT1.PAC", 26, 0},
               {"CHARDAT2.PAC", 26, 26},
               {"CHARDAT3.PAC", 26, 52},
               {"CHARDAT4.PAC", 26, 78}},
              "CHARDAT1.PAC\n",
              numbered_files("CHARDA", 0, 99, 0),
              "",
              1};
    for (int a = 1; a < 4; ++a) {
        std::string name = "CHARDAT" + std::to_string(a + 1) + ".PAC";
        full.console += name + " ->";
        for (int i = 0; i < 26 && 26 * a + i < 100; ++i) {
            full.console += " " + numbered("CHARDA", 26 * a + i);
            full.reports += taken(name, numbered("CHARDA", i), numbered("CHARDA", 26 * a + i));
        }
        if (a < 3) full.console += "\n";
    }
    full.console += cannot_create() + "\n";
    full.reports +=
        "paclook: CHARDA22.bmp: cannot create: the names CHARDA00.bmp to CHARDA99.bmp are all "
        "taken in this run\n";
    c.push_back(full);
    return c;
}

TEST(NameCollisions, NoImageOfTheRunIsReplaced) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        SimMachine s;
        std::map<int, Bytes> images;
        for (const Archive& a : c.archives) {
            s.dir.write(a.name, archive_bytes(a));
            for (int i = 0; i < a.images; ++i) images[a.first + i] = image(a.first + i);
        }
        sim::RunResult r = s.machine.run({"-c", "*.PAC"});
        EXPECT_EQ(r.console, banner() + c.console);
        EXPECT_EQ(r.reports, c.reports);
        EXPECT_EQ(r.status, c.status);

        std::vector<std::string> expected_names;
        for (const Archive& a : c.archives) expected_names.push_back(a.name);
        for (const auto& [name, serial] : c.files) {
            expected_names.push_back(name);
            std::vector<uint8_t> palette;
            EXPECT_EQ(s.dir.read(name), expected_bmp(images[serial], &palette)) << name;
        }
        std::sort(expected_names.begin(), expected_names.end());
        EXPECT_EQ(s.dir.list(), expected_names);
    }
}

// A file of that name from before the run is replaced, as it always was.
TEST(NameCollisions, AFileFromBeforeTheRunIsReplaced) {
    SimMachine s;
    s.dir.write("CHARDATA.PAC", archive_bytes({"CHARDATA.PAC", 3, 0}));
    s.dir.write("CHARDA01.bmp", Bytes{'o', 'l', 'd'});
    sim::RunResult r = s.machine.run({"-c", "CHARDATA.PAC"});
    EXPECT_EQ(r.console, banner() + "CHARDATA.PAC\n\n");
    EXPECT_EQ(r.reports, "");
    std::vector<uint8_t> palette;
    EXPECT_EQ(s.dir.read("CHARDA01.bmp"), expected_bmp(image(1), &palette));
}

// Beyond what the record holds, a file at the name counts as written: more archives than
// that still never lose an image, and a file from before the run is then kept as well.
TEST(NameCollisions, PastTheRecordAFileAtTheNameIsKept) {
    SimMachine s;
    for (int i = 0; i < 256; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "A%03d.PAC", i);
        s.dir.write(name, archive_bytes({name, 1, i}));
    }
    s.dir.write("B.PAC", archive_bytes({"B.PAC", 1, 256}));
    s.dir.write("B.pac", archive_bytes({"B.pac", 1, 257}));
    sim::RunResult r = s.machine.run({"-c", "*.PAC"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.console.find("\nB.PAC\nB.pac -> B00.bmp\n\n"), std::string::npos);
    EXPECT_EQ(r.reports, taken("B.pac", "B.bmp", "B00.bmp"));
    std::vector<uint8_t> palette;
    EXPECT_EQ(s.dir.read("B.bmp"), expected_bmp(image(256), &palette));
    EXPECT_EQ(s.dir.read("B00.bmp"), expected_bmp(image(257), &palette));
    EXPECT_EQ(s.dir.read("A255.bmp"), expected_bmp(image(255), &palette));
}

}  // namespace
