// Outputs on file systems without files that have no name, where a temporary name must do:
// FAT through fusefat and exFAT through exfat-fuse, each on an image of the test's own, and
// the temporary files that a run killed outright leaves, which the next run removes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <thread>

#include "fixture/console_text.h"
#include "fixture/patterns.h"
#include "host_run.h"

using namespace fixture;

namespace {

Bytes three_images() {
    std::vector<Bytes> tims;
    for (Pattern p : {Pattern::rings, Pattern::gradient, Pattern::colour_bars})
        tims.push_back(pattern_tim(p, PixelMode::direct15, 256, 128));
    return build_pac(Layout::slot_directory, 0x0848, tims);
}

bool quiet(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A file system image mounted on a folder of a TempDir, unmounted at the end.
class Mounted {
public:
    enum class Kind { fat, exfat };
    explicit Mounted(Kind kind) : kind_(kind) {
        std::string image = dir_ / "image";
        mount_ = dir_ / "mnt";
        dir_.make_dir("mnt");
        if (!quiet("truncate -s 64M " + image)) return;
        if (kind == Kind::fat) {
            mounted_ =
                quiet("mkfs.vfat " + image) && quiet("fusefat -o rw+ " + image + " " + mount_);
            return;
        }
        if (!quiet("mkfs.exfat " + image)) return;
        // exfat-fuse run by root asks for a block device.
        FILE* loop = popen(("losetup -f --show " + image + " 2>/dev/null").c_str(), "r");
        char name[64] = {};
        if (!loop) return;
        if (fgets(name, sizeof name, loop)) loop_ = std::string(name, strcspn(name, "\n"));
        pclose(loop);
        mounted_ = !loop_.empty() && quiet("mount.exfat-fuse " + loop_ + " " + mount_);
    }
    ~Mounted() {
        if (mounted_) quiet("fusermount3 -u " + mount_);
        if (!loop_.empty()) quiet("losetup -d " + loop_);
    }
    bool mounted() const { return mounted_; }
    const std::string& path() const { return mount_; }
    const char* name() const { return kind_ == Kind::fat ? "FAT" : "exFAT"; }

private:
    Kind kind_;
    TempDir dir_;
    std::string mount_, loop_;
    bool mounted_ = false;
};

std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> names_of(const Files& files) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) names.push_back(name);
    return names;
}

pid_t start(const TempDir& dir, const std::vector<std::string>& args) {
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.path().c_str()) != 0) _exit(120);
        int null_fd = open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd) dup2(null_fd, fd);
        std::vector<char*> argv{const_cast<char*>(paclook_binary())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// The note of FUSE's absence, or none where both file systems mount.
class OnFuse : public ::testing::Test {
protected:
    void SetUp() override {
        if (access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "no /dev/fuse here";
    }
};

// Each of FAT and exFAT mounted, with a folder holding GAME.PAC; one that cannot be
// mounted here is skipped with a note.
template <class Body>
void on_each_file_system(Body body) {
    for (Mounted::Kind kind : {Mounted::Kind::fat, Mounted::Kind::exfat}) {
        Mounted fs(kind);
        SCOPED_TRACE(fs.name());
        if (!fs.mounted()) {
            std::cout << fs.name() << " cannot be mounted here: skipped\n";
            continue;
        }
        TempDir dir;
        dir.write("GAME.PAC", three_images());
        body(fs, dir);
    }
}

TEST_F(OnFuse, OutputsAreWrittenAndReplacedOnFatAndExfat) {
    const Files outputs = outputs_of(three_images());
    on_each_file_system([&](const Mounted& fs, const TempDir& dir) {
        for (int run = 0; run < 2; ++run) {  // the second replaces the first's files
            Output o = run_paclook(dir, {"-c", "GAME.PAC", fs.path()});
            EXPECT_EQ(o.status, 0) << run;
            EXPECT_EQ(o.err, "") << run;
            EXPECT_EQ(names_in(fs.path()), names_of(outputs)) << run;
            for (const auto& [name, bytes] : outputs)
                EXPECT_EQ(read_file(fs.path() + "/" + name), bytes) << run << " " << name;
        }
    });
}

// Killed outright at random moments while it replaces its files, a run leaves every output
// whole; a wildcard run lists none of what it leaves, and the next run into the folder
// removes all of it.
TEST_F(OnFuse, KillsOnFatAndExfatLeaveNothingALaterRunTakesOrKeeps) {
    const Files outputs = outputs_of(three_images());
    std::mt19937 random(std::random_device{}());
    on_each_file_system([&](const Mounted& fs, const TempDir& dir) {
        auto begun = std::chrono::steady_clock::now();
        run_paclook(dir, {"-c", "GAME.PAC", fs.path()});
        auto span = std::chrono::steady_clock::now() - begun;
        std::uniform_int_distribution<int64_t> within(0, span.count() * 3 / 2);
        for (int run = 0; run < 40; ++run) {
            pid_t pid = start(dir, {"-c", "GAME.PAC", fs.path()});
            std::this_thread::sleep_for(std::chrono::nanoseconds(within(random)));
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            for (const auto& [name, bytes] : outputs) {
                std::string at = fs.path() + "/" + name;
                if (std::filesystem::exists(at)) {
                    EXPECT_EQ(read_file(at), bytes) << run << name;
                }
            }
        }
        size_t left = names_in(fs.path()).size() - outputs.size();
        std::cout << fs.name() << ": " << left << " names left behind by 40 kills\n";
        TempDir listing;
        Output o = run_paclook(listing, {fs.path() + "/*.*"});
        std::string expected = banner();
        for (const auto& [name, bytes] : outputs) expected += name + note() + "\n";
        EXPECT_EQ(o.out, expected + "\n");
        Output last = run_paclook(dir, {"-c", "GAME.PAC", fs.path()});
        EXPECT_EQ(last.status, 0);
        EXPECT_EQ(names_in(fs.path()), names_of(outputs)) << "after the sweep";
    });
}

// Temporary names carry the process: those of runs no longer alive go, a live run's stay,
// and no search reports any of them.
TEST(FileSystems, TemporariesOfDeadRunsAreRemovedAndNeverListed) {
    TempDir dir;
    dir.make_dir("out");
    dir.write("A.PAC", build_pac(Layout::offset_table, 0x2E3C,
                                 {pattern_tim(Pattern::rings, PixelMode::clut8, 16, 4)}));
    pid_t dead = fork();
    if (dead == 0) _exit(0);
    waitpid(dead, nullptr, 0);
    char hex[32];
    std::snprintf(hex, sizeof hex, "%lx", (long)dead);
    std::string dead_plain = "A.bmp.partial-" + std::string(hex) + "-1";
    std::string dead_colon = "B.bmp:partial-" + std::string(hex) + "-2";
    std::snprintf(hex, sizeof hex, "%lx", (long)getpid());
    std::string live = "C.bmp.partial-" + std::string(hex) + "-3";
    const std::string other = "D.bmp.partial-notes";  // no name of ours
    for (const std::string& name : {dead_plain, dead_colon, live, other})
        dir.write("out/" + name, Bytes{'x'});

    Output listing = run_paclook(dir, {"out/*.*"});
    EXPECT_EQ(listing.out, banner() + "D.bmp.par" + note() + "\n\n");  // as DOS splits it
    Output o = run_paclook(dir, {"-c", "A.PAC", "out"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(dir.list("out"), (std::vector<std::string>{"A.bmp", live, other}));
}

}  // namespace
