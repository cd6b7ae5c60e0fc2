// A simulated machine for the tests, its current directory a fresh temporary folder. The
// program runs on it whole (run) or in pieces from its start state (call); its hardware,
// trace and expanded memory stay readable after either, as a real machine's do.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/sim/machine.h"
#include "support/console_text.h"
#include "support/temp_dir.h"

namespace fixture {

struct SimMachine {
    // An IBM-compatible machine, so every run converts: expanded memory of ems_pages and a
    // disk that takes disk_free more bytes (-1: the host disk's own limit).
    explicit SimMachine(uint32_t ems_pages = 256, int64_t disk_free = -1)
        : machine(config(dir.path(), sim::MachineKind::ibm, false, false, ems_pages, disk_free)) {}
    // A machine with display hardware: the kind, an accelerator board, a 30-line extension.
    explicit SimMachine(sim::MachineKind kind, bool board = false, bool line30 = false)
        : machine(config(dir.path(), kind, board, line30, 256, -1)) {}

    static sim::MachineConfig config(const std::string& path, sim::MachineKind kind, bool board,
                                     bool line30, uint32_t ems_pages, int64_t disk_free) {
        sim::MachineConfig c;
        c.current_dir = path;
        c.kind = kind;
        c.board = board;
        c.line30 = line30;
        c.ems_pages = ems_pages;
        c.disk_free = disk_free;
        return c;
    }

    std::string run(const std::vector<std::string>& args) { return machine.run(args).console; }

    // A piece that must come back: one that exits or waits inside fails the test, so that
    // the checks it would have made after that point are not silently skipped.
    sim::RunResult call(const std::function<void()>& piece) {
        sim::RunResult result = machine.call(piece);
        EXPECT_TRUE(result.returned) << "the piece ended the run: " << result.console;
        return result;
    }

    // A run that ended through its normal exit leaves no stream open and no expanded
    // memory allocated.
    static void expect_nothing_left(const sim::RunResult& result) {
        EXPECT_EQ(result.streams_left_open, 0);
        EXPECT_EQ(result.ems_handles_left, 0);
    }

    sim::Hardware& hw() { return machine.hardware(); }
    // The machine accesses of the run or piece under way, or of the last one.
    const std::vector<std::string>& trace() { return hw().trace.lines(); }
    void clear_trace() { hw().trace.clear(); }

    TempDir dir;
    sim::Machine machine;
};

}  // namespace fixture
