// The simulator's tools run as a person runs them: a subprocess with arguments, a working
// directory and environment changes, its standard output and error read back.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace fixture {

// A tool's path: from the environment when it is set there, else the one this build made.
inline std::string tool_binary(const char* variable, const char* built) {
    const char* bin = std::getenv(variable);
    if (bin && *bin) return bin;
    if (!built)
        throw std::runtime_error(std::string("set ") + variable + " to the tool's executable");
    return built;
}

#ifndef PACLOOK_VIEW_BUILT_BIN
#define PACLOOK_VIEW_BUILT_BIN nullptr
#endif
inline std::string paclook_binary() { return tool_binary("PACLOOK_BIN", PACLOOK_BUILT_BIN); }
inline std::string pacgen_binary() { return tool_binary("PACGEN_BIN", PACGEN_BUILT_BIN); }
inline std::string sim_binary() { return tool_binary("PACLOOK_SIM_BIN", PACLOOK_SIM_BUILT_BIN); }
inline std::string view_binary() { return tool_binary("PACLOOK_VIEW_BIN", PACLOOK_VIEW_BUILT_BIN); }
inline bool view_built() {
    return PACLOOK_VIEW_BUILT_BIN != nullptr || std::getenv("PACLOOK_VIEW_BIN");
}

struct ToolRun {
    std::string bin;
    std::vector<std::string> args;
    std::string dir = ".";
    std::vector<std::pair<std::string, const char*>> env = {};  // nullptr: unset
};

// A running tool whose output goes to files in `out_dir`, read once it has ended.
class ToolProcess {
public:
    ToolProcess(const ToolRun& run, const std::string& out_dir)
        : out_path_(out_dir + "/.stdout"), err_path_(out_dir + "/.stderr") {
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork");
        if (pid_ == 0) {
            if (chdir(run.dir.c_str()) != 0) _exit(120);
            for (const auto& [name, value] : run.env)
                value ? setenv(name.c_str(), value, 1) : unsetenv(name.c_str());
            int in = open("/dev/null", O_RDONLY);
            int out = open(out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || out < 0 || err < 0) _exit(121);
            dup2(in, 0);
            dup2(out, 1);
            dup2(err, 2);
            std::vector<char*> argv{const_cast<char*>(run.bin.c_str())};
            for (const std::string& a : run.args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~ToolProcess() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    pid_t pid() const { return pid_; }

    // The exit status once the tool has ended by itself within the time; -1 otherwise.
    int wait(std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (!ended_) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            } else if (std::chrono::steady_clock::now() > end) {
                return -1;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        return status_;
    }
    bool running() {
        if (ended_) return false;
        return wait(std::chrono::milliseconds(0)) == -1 && !ended_;
    }

    std::string out() const { return slurp(out_path_); }
    std::string err() const { return slurp(err_path_); }

private:
    static std::string slurp(const std::string& path) {
        std::string text;
        int fd = open(path.c_str(), O_RDONLY);
        if (fd < 0) return text;
        char buf[4096];
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, (size_t)n);
        close(fd);
        return text;
    }

    std::string out_path_, err_path_;
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = -1;
};

}  // namespace fixture
