// The Linux program as a user runs it: a subprocess with arguments, standard input and a
// working directory, its standard output read back byte for byte.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/console_text.h"
#include "support/patterns.h"
#include "support/temp_dir.h"

using namespace fixture;

namespace {

struct Output {
    int status;
    std::string out;
};

// The program under test; CTest names it, and so can a person running this binary alone.
const char* paclook_binary() {
    const char* bin = std::getenv("PACLOOK_BIN");
    if (!bin) throw std::runtime_error("set PACLOOK_BIN to the paclook executable");
    return bin;
}

Output run_paclook(const TempDir& dir, const std::vector<std::string>& args, const std::string& input = "") {
    const char* bin = paclook_binary();
    std::string stdin_path = dir / ".stdin";
    write_file(stdin_path, Bytes(input.begin(), input.end()));
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe");
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.path().c_str()) != 0) _exit(120);
        int in = open(stdin_path.c_str(), O_RDONLY);
        dup2(in, 0);
        dup2(pipe_fds[1], 1);
        close(pipe_fds[0]);
        std::vector<char*> argv{const_cast<char*>(bin)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipe_fds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(pipe_fds[0], buf, sizeof buf)) > 0;) out.append(buf, (size_t)n);
    close(pipe_fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    std::filesystem::remove(stdin_path);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

Bytes archive(int images) {
    std::vector<Bytes> tims;
    for (int i = 0; i < images; ++i) tims.push_back(pattern_tim(Pattern::colour_bars, PixelMode::direct15, 16, 4));
    return images == 1 ? build_pac(Layout::offset_table, 0x2E3C, tims)
                       : build_pac(Layout::slot_directory, 0x0848, tims);
}

TEST(HostProgram, ConvertsWithoutAScreenAndExitsZero) {
    TempDir dir;
    dir.write("GAME.PAC", archive(3));
    Output o = run_paclook(dir, {"GAME.PAC"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, banner() + "GAME.PAC\n\n");
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"GAME.PAC", "GAME00.bmp", "GAME01.bmp", "GAME02.bmp"}));
}

TEST(HostProgram, EscOnStandardInputStopsAfterTheFirstImage) {
    TempDir dir;
    dir.write("GAME.PAC", archive(3));
    Output o = run_paclook(dir, {"-c", "GAME.PAC"}, "\x1b");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, banner() + "GAME.PAC" + aborted() + "\n");
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"GAME.PAC", "GAME00.bmp"}));
}

TEST(HostProgram, WildcardMatchesWithoutRegardToCaseInByteOrder) {
    TempDir dir;
    dir.write("b.pac", archive(1));
    dir.write("A.PAC", archive(1));
    dir.write("c.Pac", archive(1));
    dir.write("d.pacx", archive(1));
    dir.make_dir("e.pac");
    Output o = run_paclook(dir, {"*.PAC"});
    EXPECT_EQ(o.out, banner() + "A.PAC\nb.pac\nc.Pac\n\n");
}

TEST(HostProgram, AbsolutePathsAndSlashesWork) {
    TempDir dir;
    dir.make_dir("in/sub");
    dir.make_dir("out");
    dir.write("in/sub/TITLE.PAC", archive(1));
    Output o = run_paclook(dir, {"/c", dir / "in/sub/TITLE.PAC", dir / "out"});
    EXPECT_EQ(o.out, banner() + "TITLE.PAC\n\n");
    EXPECT_TRUE(dir.exists("out/TITLE.bmp"));
    o = run_paclook(dir, {dir / "in/sub/*.pac", "out\\"});
    EXPECT_EQ(o.out, banner() + "TITLE.PAC\n\n");
}

TEST(HostProgram, MessagesForMissingInputDirectoryAndDrive) {
    TempDir dir;
    dir.write("GAME.PAC", archive(1));
    EXPECT_EQ(run_paclook(dir, {"NONE.PAC"}).out, banner() + "NONE.PAC" + no_input() + "\n");
    EXPECT_EQ(run_paclook(dir, {"GAME.PAC", "nowhere"}).out, banner() + no_out_dir() + "\n");
    EXPECT_EQ(run_paclook(dir, {"GAME.PAC", "B:"}).out, banner() + "GAME.PAC" + cannot_create() + "\n");
    EXPECT_EQ(run_paclook(dir, {}).out, banner() + usage() + "\n");
}

TEST(HostProgram, AWriteThatFailsAtTheCloseIsReported) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    TempDir dir;
    dir.make_dir("out");
    dir.write("GAME.PAC", archive(1));
    std::filesystem::create_symlink("/dev/full", dir / "out/GAME.bmp");
    EXPECT_EQ(run_paclook(dir, {"GAME.PAC", "out"}).out, banner() + "GAME.PAC" + cannot_write() + "\n");
}

}  // namespace
