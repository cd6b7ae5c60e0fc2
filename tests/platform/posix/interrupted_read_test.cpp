// A read that a stop and continue interrupt, as NFS and FUSE let a signal cut one short:
// here a pipe, in a child whose SIGCONT handler lacks SA_RESTART, so that the read fails with
// EINTR unless it is taken up again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "fixture/pac_builder.h"
#include "platform/posix/descriptor_io.h"

namespace {

void on_continue(int) {}

// Whether the process sleeps, as /proc tells it (the child does nothing but its read),
// rather than having ended.
bool sleeping(pid_t pid) {
    for (int ms = 0; ms < 30000; ++ms) {
        fixture::Bytes bytes = fixture::read_file("/proc/" + std::to_string(pid) + "/stat");
        std::string stat(bytes.begin(), bytes.end());
        size_t close_paren = stat.rfind(')');
        if (close_paren != std::string::npos && stat.compare(close_paren, 3, ") S") == 0)
            return true;
        if (close_paren != std::string::npos && stat.compare(close_paren, 3, ") Z") == 0)
            return false;
        timespec t = {0, 1000000};
        nanosleep(&t, nullptr);
    }
    return false;
}

void stop_and_continue(pid_t pid) {
    ASSERT_TRUE(sleeping(pid)) << "the child never waited in its read";
    kill(pid, SIGSTOP);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status));
    kill(pid, SIGCONT);
}

TEST(InterruptedRead, AStopAndContinueMidReadLoseNothing) {
    const std::string sent(64, 'x');
    int data[2];
    ASSERT_EQ(pipe(data), 0);
    pid_t child = fork();
    if (child == 0) {
        struct sigaction action = {};
        action.sa_handler = on_continue;
        sigaction(SIGCONT, &action, nullptr);
        close(data[1]);
        char got[64];
        ssize_t n = read_fully(data[0], got, sizeof got);
        _exit(n == (ssize_t)sent.size() && std::string(got, sizeof got) == sent ? 0 : 1);
    }
    close(data[0]);
    stop_and_continue(child);  // before any byte
    ASSERT_EQ(write(data[1], sent.data(), 24), 24);
    stop_and_continue(child);  // after a part
    ASSERT_EQ(write(data[1], sent.data() + 24, 40), 40);
    close(data[1]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
