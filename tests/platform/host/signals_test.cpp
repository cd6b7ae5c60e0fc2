// The Linux program ended or disturbed by signals at random moments, and beside a second run
// in its folder. Whenever a signal lands, the verdict is the same: every output is whole,
// and nothing is left that a later run would take as input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>

#include "fixture/console_text.h"
#include "fixture/patterns.h"
#include "host_run.h"

using namespace fixture;

namespace {

struct Launch {
    std::vector<std::string> args;
    int ignored = 0;      // a signal ignored before the program starts
    std::string console;  // a file for standard output; empty: /dev/null
};

const int sent_signals[] = {SIGTERM, SIGINT, SIGHUP, SIGBUS};

// The signals that the tests send are held off across the fork until the child has their
// start dispositions (a test binary's sanitizer handles SIGBUS), so that one sent right
// away finds the child as it finds the program.
pid_t launch(const TempDir& dir, const Launch& how) {
    const char* bin = paclook_binary();
    sigset_t held, before;
    sigemptyset(&held);
    for (int s : sent_signals) sigaddset(&held, s);
    sigprocmask(SIG_BLOCK, &held, &before);
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.path().c_str()) != 0) _exit(120);
        int null_fd = open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd) dup2(null_fd, fd);
        if (!how.console.empty()) {
            int out = open(how.console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
        }
        struct rlimit no_core = {0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        for (int s : sent_signals) signal(s, s == how.ignored ? SIG_IGN : SIG_DFL);
        sigprocmask(SIG_SETMASK, &before, nullptr);
        // Under the address sanitizer, SIGBUS stays the program's, as it starts without it.
        std::string asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
        setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "handle_sigbus=0").c_str(), 1);
        alarm(60);
        std::vector<char*> argv{const_cast<char*>(bin)};
        for (const std::string& a : how.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return pid;
}

// The exit status, or 128 + N for a process that signal N ended.
int wait_status(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The standard output of a run to its end.
std::string console_of(const TempDir& dir, const Launch& how) {
    TempDir consoles;
    Launch logged = how;
    logged.console = consoles / "console";
    wait_status(launch(dir, logged));
    Bytes bytes = consoles.read("console");
    return std::string(bytes.begin(), bytes.end());
}

// Random moments within about one run, from a seed that the test reports, so that a
// failure can be replayed. The verdicts never depend on where a moment falls.
class Moments {
public:
    explicit Moments(std::chrono::nanoseconds run) : span_(run * 3 / 2) {
        std::random_device device;
        seed_ = device();
        generator_.seed(seed_);
    }
    unsigned seed() const { return seed_; }
    void pause() {
        std::uniform_int_distribution<int64_t> within(0, span_.count());
        timespec t = {0, (long)within(generator_)};
        while (t.tv_nsec >= 1000000000) t.tv_sec += 1, t.tv_nsec -= 1000000000;
        nanosleep(&t, nullptr);
    }

private:
    std::chrono::nanoseconds span_;
    unsigned seed_;
    std::mt19937 generator_;
};

// The longest of a few undisturbed runs.
std::chrono::nanoseconds run_time(const TempDir& dir, const Launch& how) {
    std::chrono::nanoseconds longest{0};
    for (int i = 0; i < 5; ++i) {
        auto start = std::chrono::steady_clock::now();
        wait_status(launch(dir, how));
        longest = std::max(longest, std::chrono::steady_clock::now() - start);
    }
    return longest;
}

const Bytes old_bytes = {'o', 'l', 'd'};

Bytes three_images() {
    std::vector<Bytes> tims;
    for (Pattern p : {Pattern::rings, Pattern::gradient, Pattern::colour_bars})
        tims.push_back(pattern_tim(p, PixelMode::direct15, 96, 64));
    return build_pac(Layout::slot_directory, 0x0848, tims);
}

// An archive in a folder of its own, what an undisturbed run writes for it, and random
// moments within one run of it.
struct Disturbed {
    explicit Disturbed(const Bytes& archive)
        : outputs(outputs_of(archive)), moments(prepare(archive)) {}

    const Files outputs;
    TempDir dir;
    const Launch how{{"GAME.PAC"}, 0, ""};
    Moments moments;

    // A run sent the signal at a random moment: its status.
    int run_sent(int signal_number) {
        pid_t pid = launch(dir, how);
        moments.pause();
        kill(pid, signal_number);
        return wait_status(pid);
    }

private:
    std::chrono::nanoseconds prepare(const Bytes& archive) {
        dir.write("GAME.PAC", archive);
        return run_time(dir, how);
    }
};

// Names in the folder beside the archive that are no output of it: left behind.
std::vector<std::string> strays(const TempDir& dir, const Files& outputs) {
    std::vector<std::string> found;
    for (const std::string& name : dir.list())
        if (name != "GAME.PAC" && !outputs.count(name)) found.push_back(name);
    return found;
}

// Every output there is whole: an undisturbed run's bytes, or the file it replaces.
void expect_whole(const TempDir& dir, const Files& outputs, const std::string& what) {
    for (const auto& [name, bytes] : outputs) {
        if (!dir.exists(name)) continue;
        Bytes there = dir.read(name);
        EXPECT_TRUE(there == bytes || there == old_bytes) << what << ": " << name;
    }
}

TEST(Signals, TermIntAndHupAtAnyMomentLeaveNothingBehind) {
    Disturbed runs(three_images());
    const Files& outputs = runs.outputs;
    const TempDir& dir = runs.dir;
    ASSERT_EQ(outputs.size(), 3u);
    SCOPED_TRACE("seed " + std::to_string(runs.moments.seed()));
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        int ended = 0;
        for (int run = 0; run < 300; ++run) {
            std::string what =
                std::string(strsignal(signal_number)) + ", run " + std::to_string(run);
            // Every other run replaces files that stand at the names.
            for (const auto& [name, bytes] : outputs) {
                if (run % 2)
                    dir.write(name, old_bytes);
                else
                    std::filesystem::remove(dir / name);
            }
            int status = runs.run_sent(signal_number);
            ended += status == 128 + signal_number;
            ASSERT_TRUE(status == 0 || status == 128 + signal_number) << what << ": " << status;
            ASSERT_EQ(strays(dir, outputs), std::vector<std::string>{}) << what;
            expect_whole(dir, outputs, what);
        }
        std::cout << strsignal(signal_number) << ": " << ended << " of 300 runs ended by it\n";
    }
}

// A run killed outright cannot tidy up: what it leaves (at most a whole file linked under
// a temporary name, between the link and the rename over an output) is counted, and a
// wildcard run in the folder afterwards must list none of it.
TEST(Signals, KillsLeaveNothingThatALaterRunTakesAsInput) {
    Disturbed runs(three_images());
    SCOPED_TRACE("seed " + std::to_string(runs.moments.seed()));
    int ended = 0;
    for (int run = 0; run < 200; ++run) {
        for (const auto& [name, bytes] : runs.outputs) runs.dir.write(name, old_bytes);
        ended += runs.run_sent(SIGKILL) == 128 + SIGKILL;
        expect_whole(runs.dir, runs.outputs, "run " + std::to_string(run));
    }
    std::vector<std::string> left = strays(runs.dir, runs.outputs);
    std::cout << ended << " of 200 runs killed; " << left.size() << " names left behind\n";
    RecordProperty("left_behind", (int)left.size());
    for (const std::string& name : left) EXPECT_NE(name.find(':'), std::string::npos) << name;

    std::string listing = console_of(runs.dir, Launch{{"*.*"}, 0, ""});
    std::string expected = banner();
    for (const std::string& name : runs.dir.list()) {
        if (name.find(':') != std::string::npos) continue;
        expected += name == "GAME.PAC" ? name + "\n" : name + note() + "\n";
    }
    EXPECT_EQ(listing, expected + "\n");
}

// Two 640 x 480 true-colour images: 1.2 MiB, held mapped while they are converted.
Bytes mapped_archive() {
    std::vector<Bytes> tims;
    for (Pattern p : {Pattern::rings, Pattern::gradient})
        tims.push_back(pattern_tim(p, PixelMode::direct15, 640, 480));
    return build_pac(Layout::offset_table, 0x5DE8, tims);
}

TEST(Signals, ASentBusErrorEndsTheRunAsItWouldUnguarded) {
    Disturbed runs(mapped_archive());
    SCOPED_TRACE("seed " + std::to_string(runs.moments.seed()));
    int ended = 0;
    for (int run = 0; run < 50; ++run) {
        for (const auto& [name, bytes] : runs.outputs) std::filesystem::remove(runs.dir / name);
        int status = runs.run_sent(SIGBUS);
        bool by_it = status == 128 + SIGBUS;
        ended += by_it;
        ASSERT_TRUE(status == 0 || by_it) << "run " << run << ": " << status;
        if (status == 0) {
            EXPECT_EQ(runs.dir.list().size(), 3u);
        }
        ASSERT_EQ(strays(runs.dir, runs.outputs), std::vector<std::string>{}) << "run " << run;
        expect_whole(runs.dir, runs.outputs, "run " + std::to_string(run));
    }
    std::cout << ended << " of 50 runs ended by SIGBUS\n";
}

// SIGBUS ignored at start: a stream of it sent while the mapped archive is copied changes
// nothing, and the guard still answers a real cut of the archive afterwards: the run ends
// with status 1 where the cut reached an image, and every file written is whole.
TEST(Signals, ASentBusErrorIgnoredAtStartStaysIgnoredAndTheGuardStaysArmed) {
    const Bytes archive = mapped_archive();
    const Files outputs = outputs_of(archive);
    for (int run = 0; run < 20; ++run) {
        TempDir dir;
        dir.write("GAME.PAC", archive);
        bool cut = run % 2 == 1;
        pid_t pid = launch(dir, Launch{{"GAME.PAC"}, SIGBUS, ""});
        int status = 0, sent = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            kill(pid, SIGBUS);
            if (cut && ++sent == 20) truncate((dir / "GAME.PAC").c_str(), 0);
        }
        std::string what = "run " + std::to_string(run) + (cut ? ", cut" : "");
        ASSERT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || cut))
            << what << ": " << status;
        if (!cut) {
            EXPECT_EQ(dir.list().size(), 3u) << what;
            expect_whole(dir, outputs, what);
            continue;
        }
        EXPECT_EQ(strays(dir, outputs), std::vector<std::string>{}) << what;
        for (const auto& [name, bytes] : outputs)
            if (dir.exists(name)) {
                EXPECT_EQ(dir.read(name), bytes) << what << " " << name;
            }
    }
}

// Two wildcard runs over one folder: each lists the other's outputs, which come and go
// under it, and both convert every archive.
TEST(Signals, TwoRunsInOneFolderBothConvertEveryArchive) {
    std::vector<std::string> archives;
    Files outputs;
    TempDir dir;
    for (int i = 0; i < 12; ++i) {
        std::string name = "G" + std::to_string(10 + i);
        Bytes archive =
            build_pac(Layout::offset_table, 0x2E3C,
                      {pattern_tim(Pattern::rings, PixelMode::direct15, 160 + 8 * i, 120)});
        dir.write(name + ".PAC", archive);
        archives.push_back(name + ".PAC");
        outputs[name + ".bmp"] = outputs_of(archive).begin()->second;
    }
    TempDir consoles;
    for (int round = 0; round < 20; ++round) {
        for (const auto& [name, bytes] : outputs) std::filesystem::remove(dir / name);
        pid_t first = launch(dir, Launch{{"-c", "*.*", "."}, 0, consoles / "first"});
        pid_t second = launch(dir, Launch{{"-c", "*.*", "."}, 0, consoles / "second"});
        EXPECT_EQ(wait_status(first), 0) << "round " << round;
        EXPECT_EQ(wait_status(second), 0) << "round " << round;
        for (const char* run : {"first", "second"}) {
            Bytes bytes = consoles.read(run);
            std::string console(bytes.begin(), bytes.end());
            for (const std::string& name : archives)
                EXPECT_NE(console.find("\n" + name + "\n"), std::string::npos)
                    << "round " << round << ", " << run << ": " << name << " in\n"
                    << console;
            EXPECT_EQ(console.substr(console.size() - 2), "\n\n")
                << "round " << round << ", " << run;
        }
        for (const auto& [name, bytes] : outputs)
            EXPECT_EQ(dir.read(name), bytes) << "round " << round << ": " << name;
        EXPECT_EQ(dir.list().size(), archives.size() + outputs.size()) << "round " << round;
    }
}

}  // namespace
