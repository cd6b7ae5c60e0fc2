// The Linux program on a terminal of its own (a pseudo-terminal whose other side the test
// holds): the terminal's modes after every way out equal those before the run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "fixture/console_text.h"
#include "fixture/patterns.h"
#include "host_run.h"

using namespace fixture;

namespace {

bool same_modes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

void pause_ms(long ms) {
    timespec t = {ms / 1000, (ms % 1000) * 1000000};
    nanosleep(&t, nullptr);
}

class Pty {
public:
    Pty() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            throw std::runtime_error("no pseudo-terminal");
        slave_name_ = ptsname(master_);
        fcntl(master_, F_SETFL, O_NONBLOCK);
    }
    ~Pty() { close(master_); }

    // The modes of the program's side; the master side reads and sets them on Linux.
    termios modes() const {
        termios t;
        tcgetattr(master_, &t);
        return t;
    }
    void set_modes(const termios& t) const { tcsetattr(master_, TCSANOW, &t); }
    bool raw() const { return (modes().c_lflag & (ICANON | ECHO)) == 0; }
    void type(const std::string& keys) const {
        if (write(master_, keys.data(), keys.size()) != (ssize_t)keys.size())
            throw std::runtime_error("type");
    }
    // What the program wrote to the terminal, once it shows the text or a few seconds
    // have passed: the terminal hands a write on to its master side a moment later.
    std::string shown_with(const std::string& text) {
        char buf[4096];
        for (int ms = 0; ms < 5000 && shown_.find(text) == std::string::npos; ++ms, pause_ms(1))
            for (ssize_t n; (n = read(master_, buf, sizeof buf)) > 0;)
                shown_.append(buf, (size_t)n);
        return shown_;
    }
    const std::string& slave_name() const { return slave_name_; }

private:
    int master_;
    std::string slave_name_;
    std::string shown_;
};

struct Start {
    int output = -1;            // standard output; -1: the terminal
    bool background = false;    // in a process group of its own, not the terminal's
    int ignored = 0;            // a signal ignored before the program starts
    bool errors_shown = false;  // standard error the terminal too, not /dev/null
};

struct Started {
    pid_t shell;  // the session leader: ends with the program's exit status, 128 + N for
                  // signal N, or 99 when the background program stopped
    pid_t program;
};

// As a shell with job control runs it: a session whose controlling terminal is the pseudo-
// terminal, the program in a process group of its own, the terminal's foreground group
// unless it runs in the background, keys from the terminal on standard input.
Started start(const Pty& terminal, const TempDir& dir, const std::vector<std::string>& args,
              const Start& how) {
    const char* bin = paclook_binary();
    int pid_pipe[2];
    if (pipe(pid_pipe) != 0) throw std::runtime_error("pipe");
    pid_t shell = fork();
    if (shell != 0) {
        close(pid_pipe[1]);
        pid_t program = -1;
        if (read(pid_pipe[0], &program, sizeof program) != sizeof program) program = -1;
        close(pid_pipe[0]);
        return {shell, program};
    }
    setsid();
    int slave = open(terminal.slave_name().c_str(), O_RDWR);
    int null_fd = open("/dev/null", O_WRONLY);
    dup2(slave, 0);
    dup2(how.output >= 0 ? how.output : slave, 1);
    dup2(how.errors_shown ? slave : null_fd, 2);
    if (chdir(dir.path().c_str()) != 0) _exit(120);
    struct rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    for (const char* v : {"LANG", "LC_ALL", "LC_CTYPE"}) unsetenv(v);
    std::vector<char*> argv{const_cast<char*>(bin)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t program = fork();
    if (program == 0) {
        setpgid(0, 0);
        if (!how.background) {
            signal(SIGTTOU, SIG_IGN);
            tcsetpgrp(0, getpid());
            signal(SIGTTOU, SIG_DFL);
        }
        if (how.ignored) signal(how.ignored, SIG_IGN);
        execv(argv[0], argv.data());
        _exit(127);
    }
    setpgid(program, program);
    if (write(pid_pipe[1], &program, sizeof program) != sizeof program) _exit(121);
    for (;;) {
        int status = 0;
        if (waitpid(program, &status, WUNTRACED) != program) _exit(122);
        if (WIFSTOPPED(status) && !how.background) continue;  // the test continues it
        if (WIFSTOPPED(status)) {
            kill(program, SIGKILL);
            _exit(99);
        }
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
}

// Whether the process stands stopped, as /proc tells it.
bool stopped(pid_t pid) {
    for (int ms = 0; ms < 30000; ++ms, pause_ms(1)) {
        Bytes bytes = read_file("/proc/" + std::to_string(pid) + "/stat");
        std::string stat(bytes.begin(), bytes.end());
        size_t close_paren = stat.rfind(')');
        if (close_paren != std::string::npos && stat.compare(close_paren, 3, ") T") == 0)
            return true;
    }
    return false;
}

// The session's exit status, waited for with a deadline; a run that does not end in time is
// killed.
int wait_for(const Started& run) {
    int status = 0;
    for (int ms = 0; ms < 30000; ++ms, pause_ms(1))
        if (waitpid(run.shell, &status, WNOHANG) == run.shell)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    kill(run.program, SIGKILL);
    kill(run.shell, SIGKILL);
    waitpid(run.shell, &status, 0);
    ADD_FAILURE() << "the program did not end";
    return -1;
}

bool becomes_raw(const Pty& terminal) {
    for (int ms = 0; ms < 30000; ++ms, pause_ms(1))
        if (terminal.raw()) return true;
    return false;
}

// A pipe that takes the banner and the file's name and then blocks the program's next
// write, after its first image: the terminal is raw while the program stands there.
class BlockingOutput {
public:
    BlockingOutput() {
        if (pipe(fds_) != 0 || fcntl(fds_[1], F_SETPIPE_SZ, 4096) != 4096)
            throw std::runtime_error("pipe");
        std::string filler(4096 - banner().size() - std::strlen("GAME.PAC"), 'x');
        if (write(fds_[1], filler.data(), filler.size()) != (ssize_t)filler.size())
            throw std::runtime_error("fill");
    }
    ~BlockingOutput() {
        close(fds_[0]);
        if (fds_[1] >= 0) close(fds_[1]);
    }
    int write_end() const { return fds_[1]; }
    void started() {
        close(fds_[1]);
        fds_[1] = -1;
    }
    // Lets the program go on: everything it writes is read until it closes its end.
    std::string release() {
        std::string out;
        char buf[4096];
        for (ssize_t n; (n = read(fds_[0], buf, sizeof buf)) > 0;) out.append(buf, (size_t)n);
        return out.substr(out.find_first_not_of('x'));
    }

private:
    int fds_[2];
};

class Terminal : public OnPseudoTerminal {};

struct WayOut {
    const char* what;
    std::string key;  // typed on the terminal; empty: the signal is sent
    int signal;
    int ignored;  // ignored before the start: the run goes on to its end
};

// A run of GAME.PAC on a terminal of its own, held right after it has made the terminal
// raw: its first file line cannot get through until the output is released.
struct HeldRun {
    TempDir dir;
    Pty terminal;
    termios before;
    BlockingOutput output;
    Started run;
    bool raw;

    explicit HeldRun(int ignored = 0) : before(prepare(dir, terminal)) {
        Start how;
        how.output = output.write_end();
        how.ignored = ignored;
        run = start(terminal, dir, {"GAME.PAC"}, how);
        output.started();
        raw = becomes_raw(terminal);
    }

private:
    static termios prepare(TempDir& dir, Pty& terminal) {
        dir.write("GAME.PAC", three_image_archive());
        return terminal.modes();
    }
};

TEST_F(Terminal, ModesAreBackAfterEverySignal) {
    const WayOut cases[] = {
        {"Ctrl-C", "\x03", SIGINT, 0},
        {"Ctrl-\\", "\x1c", SIGQUIT, 0},
        {"TERM", "", SIGTERM, 0},
        {"HUP", "", SIGHUP, 0},
        {"PIPE", "", SIGPIPE, 0},
        {"USR1", "", SIGUSR1, 0},
        {"ABRT", "", SIGABRT, 0},
        {"ALRM", "", SIGALRM, 0},
        {"Ctrl-C ignored at start", "\x03", SIGINT, SIGINT},
        {"HUP ignored at start", "", SIGHUP, SIGHUP},
    };
    for (const WayOut& c : cases) {
        HeldRun held(c.ignored);
        ASSERT_TRUE(held.raw) << c.what;
        if (c.key.empty())
            kill(held.run.program, c.signal);
        else
            held.terminal.type(c.key);
        if (c.ignored) {
            EXPECT_EQ(held.output.release(), banner() + "GAME.PAC\n\n") << c.what;
            EXPECT_EQ(wait_for(held.run), 0) << c.what;
        } else {
            EXPECT_EQ(wait_for(held.run), 128 + c.signal) << c.what;
        }
        EXPECT_TRUE(same_modes(held.terminal.modes(), held.before)) << c.what;
    }
}

TEST_F(Terminal, CtrlZGivesTheTerminalBackAndContinueTakesItAgain) {
    HeldRun held;
    ASSERT_TRUE(held.raw);
    held.terminal.type("\x1a");
    EXPECT_TRUE(stopped(held.run.program));
    EXPECT_TRUE(same_modes(held.terminal.modes(), held.before)) << "while stopped";
    kill(held.run.program, SIGCONT);
    EXPECT_TRUE(becomes_raw(held.terminal)) << "after SIGCONT";
    EXPECT_EQ(held.output.release(), banner() + "GAME.PAC\n\n");
    EXPECT_EQ(wait_for(held.run), 0);
    EXPECT_TRUE(same_modes(held.terminal.modes(), held.before)) << "at the end";
}

TEST_F(Terminal, ANormalEndRestoresTheModes) {
    HeldRun held;
    ASSERT_TRUE(held.raw);
    EXPECT_EQ(held.output.release(), banner() + "GAME.PAC\n\n");
    EXPECT_EQ(wait_for(held.run), 0);
    EXPECT_TRUE(same_modes(held.terminal.modes(), held.before));
}

TEST_F(Terminal, ControlCharactersOfANameAreShownAsQuestionMarks) {
    TempDir dir;
    const std::string name = "A\x1b[2JB\x07.PAC";
    dir.write(name, three_image_archive());
    Pty terminal;
    EXPECT_EQ(wait_for(start(terminal, dir, {name}, Start{})), 0);
    std::string shown = terminal.shown_with("A?[2JB?.PAC\r\n");
    EXPECT_NE(shown.find("A?[2JB?.PAC\r\n"), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\x1b'), std::string::npos);
    EXPECT_TRUE(dir.exists("A\x1b[2JB00.bmp"));
}

// TOSTOP stops a background process that writes to the terminal, unless it ignores SIGTTOU;
// an ESC typed ahead belongs to the foreground and is not read.
TEST_F(Terminal, ABackgroundRunLeavesTheTerminalAlone) {
    TempDir dir;
    dir.write("GAME.PAC", three_image_archive());
    Pty terminal;
    termios modes = terminal.modes();
    modes.c_lflag |= TOSTOP;
    terminal.set_modes(modes);
    const termios before = terminal.modes();
    terminal.type("\x1b");
    Start how;
    how.background = true;
    EXPECT_EQ(wait_for(start(terminal, dir, {"GAME.PAC"}, how)), 0);
    EXPECT_NE(terminal.shown_with("GAME.PAC\r\n").find("GAME.PAC\r\n"), std::string::npos);
    EXPECT_EQ(dir.list(),
              (std::vector<std::string>{"GAME.PAC", "GAME00.bmp", "GAME01.bmp", "GAME02.bmp"}));
    EXPECT_TRUE(same_modes(terminal.modes(), before));
}

// What a person at a terminal meets on the command line: the status and the English line,
// on the same screen as the program's own lines.
TEST_F(Terminal, CommandLineCasesShowTheirEnglishLine) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string shown;
    };
    const Case cases[] = {
        {{"-c", ".", "out"}, 0, "GAME.PAC\r\n"},
        {{"NOTE.TXT"}, 1, "paclook: NOTE.TXT: not an archive of this game\r\n"},
        {{"-c", "GAME.PAC", "NONE.PAC", "out"}, 1, "paclook: NONE.PAC: cannot open\r\n"},
        {{"-c", "GAME.PAC", "NOTE.TXT"}, 1, "cannot create: the output folder is a file"},
        {{"G*"}, 1, "a '*' stops at the dot, try 'G*.*'\r\n"},
        {{"-h"}, 0, "Usage: paclook"},
        {{"--", "-c"}, 1, "paclook: ./-c: cannot open\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.shown);
        TempDir dir;
        dir.write("GAME.PAC", three_image_archive());
        dir.write("NOTE.TXT", Bytes{'h', 'i'});
        dir.make_dir("out");
        Pty terminal;
        Start how;
        how.errors_shown = true;
        EXPECT_EQ(wait_for(start(terminal, dir, c.args, how)), c.status);
        std::string shown = terminal.shown_with(c.shown);
        EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
    }
}

}  // namespace
