// The fault guard against a SIGBUS that another process sends while a mapped archive is
// copied. Each case runs in a process of its own (a death test re-runs the binary), which
// sets SIGBUS's start disposition before anything installs the guard.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include "fixture/temp_dir.h"
#include "platform/posix/ems_pool.h"

using namespace fixture;

namespace {

const uint32_t file_bytes = 2 * 1024 * 1024;  // held mapped

Bytes ramp() {
    Bytes b(file_bytes);
    for (size_t i = 0; i < b.size(); ++i) b[i] = (uint8_t)(i * 7 + i / 4096);
    return b;
}

uint16_t load_mapped(EmsPool& pool, const std::string& path) {
    uint16_t handle = pool.alloc_pages(file_bytes / 16384);
    int fd = open(path.c_str(), O_RDONLY);
    bool loaded = fd >= 0 && pool.load_file(handle, 0, fd, file_bytes);
    if (fd >= 0) close(fd);
    return loaded ? handle : 0;
}

// The first page of the copy's destination cannot be written: its fault sends the SIGBUS,
// from inside the copy, and lets the copy go on.
uint8_t* no_write_page = nullptr;
long page_size = 4096;

void on_segv(int, siginfo_t* info, void*) {
    uint8_t* at = static_cast<uint8_t*>(info->si_addr);
    if (at < no_write_page || at >= no_write_page + page_size) _exit(90);
    kill(getpid(), SIGBUS);
    mprotect(no_write_page, (size_t)page_size, PROT_READ | PROT_WRITE);
}

Bytes copy_with_a_sent_bus_error(EmsPool& pool, uint16_t handle) {
    page_size = sysconf(_SC_PAGESIZE);
    void* to =
        mmap(nullptr, file_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    no_write_page = static_cast<uint8_t*>(to);
    mprotect(no_write_page, (size_t)page_size, PROT_NONE);
    struct sigaction action = {};
    action.sa_sigaction = on_segv;
    action.sa_flags = SA_SIGINFO;
    sigaction(SIGSEGV, &action, nullptr);
    if (!pool.move_out(handle, 0, to, file_bytes)) _exit(91);
    return Bytes(no_write_page, no_write_page + file_bytes);
}

class FaultGuard : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(FaultGuard, ASentBusErrorAtDefaultEndsTheProcessAsUnguarded) {
    TempDir dir;
    dir.write("F.BIN", ramp());
    EXPECT_EXIT(
        {
            signal(SIGBUS, SIG_DFL);
            EmsPool pool(1024);
            uint16_t handle = load_mapped(pool, dir / "F.BIN");
            if (handle == 0) _exit(92);
            copy_with_a_sent_bus_error(pool, handle);
            _exit(0);
        },
        ::testing::KilledBySignal(SIGBUS), "");
}

// Ignored at start, the sent SIGBUS changes nothing; a real cut of the file afterwards is
// still the guard's: the rest reads as zero bytes.
TEST_F(FaultGuard, ASentBusErrorIgnoredAtStartStaysIgnoredAndACutIsStillGuarded) {
    TempDir dir;
    const Bytes bytes = ramp();
    dir.write("F.BIN", bytes);
    EXPECT_EXIT(
        {
            signal(SIGBUS, SIG_IGN);
            EmsPool pool(1024);
            uint16_t handle = load_mapped(pool, dir / "F.BIN");
            if (handle == 0) _exit(92);
            if (copy_with_a_sent_bus_error(pool, handle) != bytes) _exit(93);
            if (truncate((dir / "F.BIN").c_str(), 8192) != 0) _exit(94);
            Bytes after(file_bytes, 0xA5);
            if (!pool.move_out(handle, 0, after.data(), file_bytes)) _exit(95);
            Bytes expected(bytes.begin(), bytes.begin() + 8192);
            expected.resize(file_bytes, 0);
            _exit(after == expected ? 0 : 96);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
