// An archive whose reads go wrong in the middle of a run, served by a FUSE file system of
// the tests' own (faulty_fs/): an I/O error past a byte, or a cut there at the first read
// that reaches it. Mapped (up to 64 MiB) or read from the file (larger), the run ends with
// status 1 and its line, and every file it wrote is whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>

#include "fixture/console_text.h"
#include "fixture/patterns.h"
#include "host_run.h"

using namespace fixture;

namespace {

const int images = 26;

Bytes archive() {
    std::vector<Bytes> tims;
    for (int i = 0; i < images; ++i)
        tims.push_back(
            pattern_tim(Pattern::gradient, PixelMode::direct15, 512, (uint16_t)(64 + i)));
    return build_pac(Layout::slot_directory, 0x59A8, tims);
}

// The archive as the folder holds it: its bytes, and for the read path zeros behind them
// to past 64 MiB (the same low 16 bits of the size, so the same row).
void place(const std::string& path, const Bytes& bytes, bool large) {
    uint64_t size = bytes.size() + (large ? 1100ull * 65536 : 0);
    write_sparse_file(path, size, {{0, bytes}});
}

Files outputs_of(const Bytes& bytes, bool large) {
    TempDir dir;
    place(dir / "GAME.PAC", bytes, large);
    dir.make_dir("out");
    run_paclook(dir, {"-c", "GAME.PAC", "out"});
    Files files;
    for (const std::string& name : dir.list("out")) files[name] = dir.read("out/" + name);
    return files;
}

bool quiet(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The archive at mnt/GAME.PAC of the folder, through the faulty file system.
class FaultyMount {
public:
    FaultyMount(const TempDir& dir, const char* mode, uint64_t from) : mount_(dir / "mnt") {
#ifdef FAULTY_FS_BIN
        dir.make_dir("mnt");
        mounted_ = quiet(std::string(FAULTY_FS_BIN) + " " + (dir / "src/GAME.PAC") + " " + mount_ +
                         " " + mode + " " + std::to_string(from));
#else
        (void)dir, (void)mode, (void)from;
#endif
    }
    ~FaultyMount() {
        if (mounted_) quiet("fusermount3 -u " + mount_);
    }
    bool mounted() const { return mounted_; }

private:
    std::string mount_;
    bool mounted_ = false;
};

TEST(FailingReads, AnIoErrorOrACutEndsTheRunAndWritesNoIncompleteImage) {
    if (access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "no /dev/fuse here";
    struct Case {
        const char* what;
        bool large;        // read from the file, not mapped
        const char* mode;  // of the file system
        double at;         // where the reads go wrong, as a part of the archive
        const char* line;
    };
    const Case cases[] = {
        {"mapped, an I/O error half-way", false, "eio", 0.5, "read error"},
        {"mapped, an I/O error at the start", false, "eio", 0.0, "read error"},
        {"mapped, cut half-way", false, "cut", 0.5, "the archive changed during the run"},
        {"read, an I/O error half-way", true, "eio", 0.5, "read error"},
        {"read, cut half-way", true, "cut", 0.5, "the archive changed during the run"},
    };
    const Bytes bytes = archive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Files whole = outputs_of(bytes, c.large);
        ASSERT_EQ(whole.size(), (size_t)images);
        TempDir dir;
        dir.make_dir("src");
        dir.make_dir("out");
        place(dir / "src/GAME.PAC", bytes, c.large);
        FaultyMount mount(dir, c.mode, (uint64_t)(c.at * (double)bytes.size()));
        if (!mount.mounted()) GTEST_SKIP() << "the FUSE file system cannot be mounted here";
        Output o = run_paclook(dir, {"-c", "mnt/GAME.PAC", "out"});
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, std::string("paclook: mnt/GAME.PAC: ") + c.line + "\n");
        std::vector<std::string> written = dir.list("out");
        EXPECT_LT(written.size(), (size_t)images);
        if (c.at == 0.0) {
            EXPECT_EQ(written, std::vector<std::string>{});
        }
        for (const std::string& name : written)
            EXPECT_EQ(dir.read("out/" + name), whole.at(name)) << name;
    }
}

}  // namespace
