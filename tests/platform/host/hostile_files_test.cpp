// The Linux program among what a file system can hold at an output name, at an input name,
// or in a directory it searches, and under the limits a shell can set.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "fixture/bmp_expect.h"
#include "fixture/console_text.h"
#include "fixture/patterns.h"
#include "host_run.h"
#include "platform/files.h"
#include "platform/posix/host_disk.h"
#include "platform/posix/streams_posix.h"

using namespace fixture;
namespace fs = std::filesystem;

namespace {

Bytes one_image(uint16_t width = 16, uint16_t height = 4) {
    return build_pac(Layout::offset_table, 0x2E3C,
                     {pattern_tim(Pattern::colour_bars, PixelMode::direct15, width, height)});
}

// What the program writes for an archive in an empty directory.
Bytes converted(const Bytes& archive, const std::string& bmp = "GAME.bmp") {
    TempDir dir;
    dir.write("GAME.PAC", archive);
    run_paclook(dir, {"GAME.PAC"});
    return dir.read(bmp);
}

std::vector<std::string> partial_files(const TempDir& dir, const std::string& folder) {
    std::vector<std::string> found;
    for (const std::string& name : dir.list(folder))
        if (name.find(".partial-") != std::string::npos) found.push_back(name);
    return found;
}

void make_socket(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("bind " + path);
    close(fd);
}

const Bytes old_bytes = {'o', 'l', 'd'};

struct AtTheName {
    const char* what;
    std::function<void(const TempDir&)> place;  // puts something at out/GAME.bmp
    bool replaced;                              // else: left alone, the run cannot create
    const char* untouched;                      // a file that must keep old_bytes, or null
};

TEST(OutputName, IsReplacedOrLeftAloneNeverWrittenThrough) {
    const AtTheName cases[] = {
        {"symlink to a file outside",
         [](const TempDir& d) {
             d.write("outside", old_bytes);
             fs::create_symlink(d / "outside", d / "out/GAME.bmp");
         },
         true, "outside"},
        {"dangling symlink",
         [](const TempDir& d) { fs::create_symlink(d / "nowhere", d / "out/GAME.bmp"); }, true,
         nullptr},
        {"symlink to /dev/full",
         [](const TempDir& d) { fs::create_symlink("/dev/full", d / "out/GAME.bmp"); }, true,
         nullptr},
        {"hard link",
         [](const TempDir& d) {
             d.write("other", old_bytes);
             fs::create_hard_link(d / "other", d / "out/GAME.bmp");
         },
         true, "other"},
        {"regular file", [](const TempDir& d) { d.write("out/GAME.bmp", old_bytes); }, true,
         nullptr},
        {"FIFO", [](const TempDir& d) { mkfifo((d / "out/GAME.bmp").c_str(), 0644); }, false,
         nullptr},
        {"directory", [](const TempDir& d) { d.make_dir("out/GAME.bmp"); }, false, nullptr},
        {"socket", [](const TempDir& d) { make_socket(d / "out/GAME.bmp"); }, false, nullptr},
    };
    const Bytes expected = converted(one_image());
    for (const AtTheName& c : cases) {
        TempDir dir;
        dir.make_dir("out");
        dir.write("GAME.PAC", one_image());
        c.place(dir);
        fs::file_type before = fs::symlink_status(dir / "out/GAME.bmp").type();
        Output o = run_paclook(dir, {"GAME.PAC", "out"});
        EXPECT_EQ(o.status, c.replaced ? 0 : 1) << c.what;
        if (c.replaced) {
            EXPECT_EQ(o.out, banner() + "GAME.PAC\n\n") << c.what;
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "out/GAME.bmp"))) << c.what;
            EXPECT_EQ(dir.read("out/GAME.bmp"), expected) << c.what;
        } else {
            EXPECT_EQ(o.out, banner() + "GAME.PAC" + cannot_create() + "\n") << c.what;
            EXPECT_EQ(fs::symlink_status(dir / "out/GAME.bmp").type(), before) << c.what;
        }
        if (c.untouched) {
            EXPECT_EQ(dir.read(c.untouched), old_bytes) << c.what;
        }
        EXPECT_FALSE(dir.exists("nowhere")) << c.what;
        EXPECT_EQ(partial_files(dir, "out"), std::vector<std::string>{}) << c.what;
    }
}

// While an output is written, its name holds what stood there before, and no wildcard
// search reports the file being written: unnamed until it is whole, or, where the file
// system makes no unnamed file, under a temporary name holding a ':'. Dropped (as at an
// exit mid-image), it leaves nothing.
TEST(OutputName, IsNeverSeenHalfWrittenNorListed) {
    for (bool unnamed : {true, false}) {
        TempDir dir;
        dir.write("GAME.bmp", old_bytes);
        HostDisk disk;
        disk.current = dir.path();
        disk.replace_outputs = true;
        disk.unnamed_outputs = unnamed;
        host_disk_use(disk);
        const Bytes bytes = {'n', 'e', 'w'};
        for (bool finished : {true, false}) {
            std::string what = std::string(unnamed ? "unnamed" : "named") +
                               (finished ? ", finished" : ", dropped");
            Stream* out = stream_open("GAME.bmp", "wb");
            ASSERT_NE(out, nullptr) << what;
            EXPECT_EQ(stream_write(bytes.data(), 1, 3, out), 3) << what;
            std::vector<std::string> names = dir.list();
            EXPECT_EQ(names.size(), unnamed ? 1u : 2u) << what;
            for (const std::string& name : names)
                EXPECT_TRUE(name == "GAME.bmp" || name.rfind("GAME.bmp:", 0) == 0) << name;
            FindRecord found;
            EXPECT_EQ(find_first("*.*", find_attr_hidden_system, &found), 0);
            EXPECT_STREQ(found.name, "GAME.bmp") << what;
            EXPECT_EQ(find_next(&found), -1) << what;
            EXPECT_EQ(dir.read("GAME.bmp"), old_bytes) << what;
            if (finished)
                EXPECT_EQ(stream_close(out), 0) << what;
            else
                streams_discard_all();
            EXPECT_EQ(dir.list(), std::vector<std::string>{"GAME.bmp"}) << what;
            EXPECT_EQ(dir.read("GAME.bmp"), finished ? bytes : old_bytes) << what;
            dir.write("GAME.bmp", old_bytes);
        }
        host_disk_use(HostDisk{});
    }
}

// A small file system of its own where this machine lets us mount one; unmounted at the end.
class SmallDisk {
public:
    SmallDisk(const std::string& path, const char* size) : path_(path) {
        mounted_ =
            mount("tmpfs", path.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) umount2(path_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

private:
    std::string path_;
    bool mounted_;
};

// A 640 x 480 true-colour image gives a BMP of 921,654 bytes: the failure comes mid-file.
TEST(WriteFailure, KeepsTheOldFileAndLeavesNoPartialBmp) {
    const Bytes big = one_image(640, 480);
    {
        TempDir dir;
        dir.make_dir("out");
        dir.write("GAME.PAC", big);
        dir.write("out/GAME.bmp", old_bytes);
        HostRun run;
        run.args = {"GAME.PAC", "out"};
        run.file_size_limit = 300000;
        Output o = run_host(dir, run);
        EXPECT_EQ(o.status, 1) << "file-size limit";
        EXPECT_EQ(o.out, banner() + "GAME.PAC" + cannot_write() + "\n") << "file-size limit";
        EXPECT_EQ(dir.list("out"), std::vector<std::string>{"GAME.bmp"}) << "file-size limit";
        EXPECT_EQ(dir.read("out/GAME.bmp"), old_bytes) << "file-size limit";
    }
    TempDir dir;
    dir.make_dir("out");
    SmallDisk disk(dir / "out", "256k");
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here: the full disk is not tried";
    dir.write("GAME.PAC", big);
    dir.write("out/GAME.bmp", old_bytes);
    Output o = run_paclook(dir, {"GAME.PAC", "out"});
    EXPECT_EQ(o.out, banner() + "GAME.PAC" + cannot_write() + "\n") << "full disk";
    EXPECT_EQ(dir.list("out"), std::vector<std::string>{"GAME.bmp"}) << "full disk";
    EXPECT_EQ(dir.read("out/GAME.bmp"), old_bytes) << "full disk";
}

pid_t start_paclook(const TempDir& dir, const std::vector<std::string>& args) {
    const char* bin = paclook_binary();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.path().c_str()) != 0) _exit(120);
        int null_fd = open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd) dup2(null_fd, fd);
        alarm(60);
        std::vector<char*> argv{const_cast<char*>(bin)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// TERM as soon as the first output file shows up, whole as every file is when its name
// appears, while the next one is being written (or, on a loaded machine, once all are).
TEST(WriteFailure, ASignalMidWriteLeavesNoPartialBmp) {
    std::vector<Bytes> tims(3, pattern_tim(Pattern::rings, PixelMode::direct15, 640, 480));
    TempDir dir;
    dir.write("GAME.PAC", build_pac(Layout::slot_directory, 0x0848, tims));
    pid_t pid = start_paclook(dir, {"GAME.PAC"});
    int status = 0;
    while (dir.list().size() == 1 && waitpid(pid, &status, WNOHANG) == 0) {}
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
    EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) ||
                (WIFEXITED(status) && WEXITSTATUS(status) == 0))
        << status;
    for (const std::string& name : dir.list()) {
        if (name == "GAME.PAC") continue;
        EXPECT_TRUE(name.size() == 10 && name.compare(0, 4, "GAME") == 0 &&
                    name.compare(6, 4, ".bmp") == 0)
            << name;
        EXPECT_EQ(fs::file_size(dir / name), 54u + 640 * 480 * 3) << name;
    }
}

// The program's own opens, on what a name may turn into between a search and the open.
TEST(InputOpen, RefusesWhatIsNoFileWithoutWaiting) {
    TempDir dir;
    mkfifo((dir / "FIFO.PAC").c_str(), 0644);
    dir.make_dir("DIR.PAC");
    fs::create_symlink("/dev/zero", dir / "DEVICE.PAC");
    alarm(30);  // an open that waits for a writer ends the test here
    for (const char* name : {"FIFO.PAC", "DIR.PAC", "DEVICE.PAC"}) {
        std::string path = dir / name;
        EXPECT_EQ(dos_open_read(path.c_str()), -1) << name;
        EXPECT_EQ(stream_open(path.c_str(), "rb"), nullptr) << name;
        int32_t size = 0;
        EXPECT_EQ(file_size(path.c_str(), &size), -1) << name;
    }
    alarm(0);
}

TEST(InputOpen, AFifoNamedOnTheCommandLineIsNoInput) {
    TempDir dir;
    mkfifo((dir / "GAME.PAC").c_str(), 0644);
    EXPECT_EQ(run_paclook(dir, {"GAME.PAC"}).out, banner() + "GAME.PAC" + no_input() + "\n");
}

// 48 MiB cannot be had as expanded memory under the limit: the archive is read from the file.
TEST(MemoryLimit, AnArchiveThatCannotBeHeldIsReadFromTheFile) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#endif
    Bytes archive = one_image();
    archive.resize(archive.size() + (48u << 20), 0);
    const Bytes expected = converted(archive);
    TempDir dir;
    dir.write("GAME.PAC", archive);
    HostRun run;
    run.args = {"GAME.PAC"};
    run.address_space_limit = 40u << 20;
    Output o = run_host(dir, run);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, banner() + "GAME.PAC\n\n");
    EXPECT_EQ(dir.read("GAME.bmp"), expected);
}

// The four bytes before the offset table are not read: an ESC there is the archive's.
TEST(StandardDescriptors, AnArchiveIsNeverReadAsKeys) {
    Bytes archive = one_image();
    archive[0] = 0x1B;
    TempDir dir;
    dir.write("GAME.PAC", archive);
    HostRun run;
    run.args = {"GAME.PAC"};
    run.stdin_closed = true;
    Output o = run_host(dir, run);
    EXPECT_EQ(o.out, banner() + "GAME.PAC\n\n");
    EXPECT_EQ(dir.read("GAME.bmp"), converted(archive));
}

TEST(WildcardMatch, NamesThatADosPathCannotHoldAreSkipped) {
    TempDir dir;
    dir.make_dir("in/sub");
    dir.write("x.PAC", one_image());  // what "..\..\x.PAC" in in/sub would reach
    for (const char* name : {"..\\..\\x.PAC", "B\\x.PAC", "C:x.PAC", "GOOD.PAC"})
        dir.write(std::string("in/sub/") + name, one_image());
    Output o = run_paclook(dir, {"in/sub/*.PAC"});
    EXPECT_EQ(o.out, banner() + "GOOD.PAC\n\n");
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"GOOD.bmp", "in", "x.PAC"}));
}

TEST(WildcardMatch, ADirectoryBeyondThePathBufferIsNoInput) {
    TempDir dir;
    std::string deep = "in";
    for (int i = 0; i < 18; ++i) deep += "/" + std::string(60, (char)('a' + i));
    dir.make_dir(deep);
    dir.write(deep + "/GAME.PAC", one_image());
    Output o = run_paclook(dir, {deep + "/*.PAC", "."});
    EXPECT_EQ(o.out, banner() + no_input() + "\n");
    EXPECT_EQ(dir.list(), std::vector<std::string>{"in"});
}

// "aゲーム" is 10 bytes: an 'a' and three characters of three bytes each.
TEST(OutputName, IsCutAtAWholeUtf8Character) {
    struct Case {
        Bytes archive;
        std::string line;
        std::vector<std::string> files;
    };
    std::vector<Bytes> tims(3, pattern_tim(Pattern::gradient, PixelMode::clut4, 8, 2));
    const Case cases[] = {
        {one_image(), "aゲー.PAC\n\n", {"aゲー.bmp", "aゲーム.PAC"}},
        {build_pac(Layout::slot_directory, 0x0848, tims),
         "aゲー.PAC\n\n",
         {"aゲ00.bmp", "aゲ01.bmp", "aゲ02.bmp", "aゲーム.PAC"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("aゲーム.PAC", c.archive);
        EXPECT_EQ(run_paclook(dir, {"aゲーム.PAC"}).out, banner() + c.line);
        EXPECT_EQ(dir.list(), c.files);
    }
}

// A sparse slot directory of 2 GiB and 67,656 bytes. Positions are 32-bit and signed, so the
// program sees the file up to 2 GiB - 1: image 0 lies before it, image 1 across it (its rows
// from there on read as zero bytes, as past the end of a file, one row in part), image 2 behind
// it (nothing is found there). Then an ordinary archive.
TEST(LargeFile, ImagesAreReadUpToTwoGibibytesAndTheRunGoesOn) {
    const uint64_t seen_up_to = 0x7FFFFFFF;
    const std::vector<uint32_t> image_at = {0x7FF00000, 0x7FFFF000, 0x80000100};
    Bytes tim = pattern_tim(Pattern::rings, PixelMode::direct15, 64, 64);
    TempDir dir;
    std::vector<Block> blocks = {{0, build_directory(Layout::slot_directory, image_at)}};
    for (uint64_t at : image_at) blocks.push_back({at, tim});
    write_sparse_file(dir / "BIG.PAC", 0x80000000ull + 0x10848, blocks);
    dir.write("GOOD.PAC", one_image());

    Output o = run_paclook(dir, {"*.PAC"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, banner() + "BIG.PAC\nGOOD.PAC\n\n");
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"BIG.PAC", "BIG00.bmp", "BIG01.bmp", "GOOD.PAC",
                                                    "GOOD.bmp"}));
    std::vector<uint8_t> palette(1024, 0);
    EXPECT_EQ(dir.read("BIG00.bmp"), expected_bmp(tim, &palette));
    Bytes seen = tim;
    std::fill(seen.begin() + (long)(seen_up_to - image_at[1]), seen.end(), 0);
    EXPECT_EQ(dir.read("BIG01.bmp"), expected_bmp(seen, &palette));
}

}  // namespace
