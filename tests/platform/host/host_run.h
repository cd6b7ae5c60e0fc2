// Runs the Linux program as a user does: a subprocess with arguments, standard input, a
// working directory and the limits a shell can set, its standard output read back.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixture/temp_dir.h"

namespace fixture {

struct Output {
    int status;  // the exit status, or 128 + N for a process that signal N ended
    std::string out;
    std::string err = {};  // standard error
};

struct HostRun {
    std::vector<std::string> args;
    std::string input;          // standard input's bytes
    bool stdin_closed = false;  // started with descriptor 0 closed
    // Standard input a pipe that holds the bytes and stays open until the run ends.
    bool stdin_pipe = false;
    // Standard output a file such as /dev/full instead of the pipe read back, or (with
    // SIGPIPE ignored) a pipe whose reading end is closed.
    std::string stdout_file = "";
    bool stdout_pipe_closed = false;
    rlim_t file_size_limit = RLIM_INFINITY;
    rlim_t address_space_limit = RLIM_INFINITY;
};

// The program under test; CTest names it, and so can a person running a test binary alone.
inline const char* paclook_binary() {
    const char* bin = std::getenv("PACLOOK_BIN");
    if (!bin) throw std::runtime_error("set PACLOOK_BIN to the paclook executable");
    return bin;
}

inline Output run_host(const TempDir& dir, const HostRun& run) {
    const char* bin = paclook_binary();
    std::string stdin_path = dir / ".stdin";
    // Outside the folder, where a pattern of the run could match it.
    char stderr_path[] = "/tmp/paclook-stderr-XXXXXX";
    int err_fd = mkstemp(stderr_path);
    if (err_fd < 0) throw std::runtime_error("mkstemp");
    write_file(stdin_path, Bytes(run.input.begin(), run.input.end()));
    int pipe_fds[2], keys[2];
    if (pipe(pipe_fds) != 0 || pipe(keys) != 0) throw std::runtime_error("pipe");
    if (run.stdin_pipe &&
        write(keys[1], run.input.data(), run.input.size()) != (ssize_t)run.input.size())
        throw std::runtime_error("pipe");
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.path().c_str()) != 0) _exit(120);
        int in = run.stdin_pipe ? keys[0] : open(stdin_path.c_str(), O_RDONLY);
        dup2(in, 0);
        close(in);
        close(keys[1]);
        dup2(pipe_fds[1], 1);
        dup2(err_fd, 2);
        close(err_fd);
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        if (run.stdin_closed) close(0);
        int closed_pipe[2];
        if (!run.stdout_file.empty()) dup2(open(run.stdout_file.c_str(), O_WRONLY), 1);
        if (run.stdout_pipe_closed && pipe(closed_pipe) == 0) {
            dup2(closed_pipe[1], 1);
            close(closed_pipe[0]);
            close(closed_pipe[1]);
            signal(SIGPIPE, SIG_IGN);
        }
        struct rlimit fsize = {run.file_size_limit, run.file_size_limit};
        struct rlimit as = {run.address_space_limit, run.address_space_limit};
        if (setrlimit(RLIMIT_FSIZE, &fsize) != 0 || setrlimit(RLIMIT_AS, &as) != 0) _exit(121);
        alarm(60);  // a run that hangs ends the test instead of blocking it
        std::vector<char*> argv{const_cast<char*>(bin)};
        for (const std::string& a : run.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipe_fds[1]);
    close(err_fd);
    close(keys[0]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(pipe_fds[0], buf, sizeof buf)) > 0;) out.append(buf, (size_t)n);
    close(pipe_fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    close(keys[1]);
    std::filesystem::remove(stdin_path);
    Bytes err = read_file(stderr_path);
    std::filesystem::remove(stderr_path);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), out,
            std::string(err.begin(), err.end())};
}

inline Output run_paclook(const TempDir& dir, const std::vector<std::string>& args,
                          const std::string& input = "") {
    return run_host(dir, HostRun{args, input});
}

using Files = std::map<std::string, Bytes>;

// What an undisturbed run writes for the archive (as GAME.PAC, beside it), by name.
inline Files outputs_of(const Bytes& archive) {
    TempDir dir;
    dir.write("GAME.PAC", archive);
    run_paclook(dir, {"GAME.PAC"});
    Files files;
    for (const std::string& name : dir.list())
        if (name != "GAME.PAC") files[name] = dir.read(name);
    return files;
}

// The base of the tests that run the program on a terminal of its own: skipped where no
// pseudo-terminal can be had.
class OnPseudoTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        int fd = posix_openpt(O_RDWR | O_NOCTTY);
        if (fd < 0) GTEST_SKIP() << "no pseudo-terminal can be had here";
        close(fd);
    }
};

}  // namespace fixture
