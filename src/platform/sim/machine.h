// The simulated PC-98 machine that paclook runs on in-process: its files, console,
// keyboard and expanded memory, and (with the display) its screens. One Machine serves
// many program runs, as a real machine does; what outlives a run (EMS handles, files,
// keys not yet read) stays in it.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/posix/ems_pool.h"
#include "platform/sim/hardware_model.h"

namespace sim {

struct MachineConfig {
    std::string current_dir = ".";        // the host directory that DOS sees as current
    std::map<char, std::string> drives;   // drive letters mapped to host directories
    uint32_t ems_pages = 256;             // 0: no expanded-memory driver
    int64_t disk_free = -1;               // bytes that output files may take; -1 unlimited
    MachineKind kind = MachineKind::ibm;  // the display hardware (see pc98_model.h)
    bool board = false;                   // an accelerator board with its driver (PC-98 only)
    bool line30 = false;                  // a resident 30-line text extension installed
    // FILE... OUTDIR taken as the Linux build takes it, for the archives of a disc image in
    // one run (the web page); a PC-98's command line ends at the output folder.
    bool file_list = false;
};

// What a piece of console output is: the program's Shift-JIS text, or a file name in the
// host's bytes.
enum class ConsoleText { program, name };

// A file name's place in the console output.
struct ConsoleSpan {
    size_t at, length;
};

enum class RunEnd {
    exited,            // the program ended through its exit
    waiting_for_keys,  // it waited for a key when the script had none left
};

struct RunResult {
    RunEnd end = RunEnd::exited;
    int16_t status = 0;
    std::string console;                     // every byte written to standard output
    std::vector<ConsoleSpan> console_names;  // where it holds file names
    std::string reports;  // the English lines for standard error, each with its line feed
    // A piece run by call() came back to its caller: no exit and no wait inside it.
    bool returned = false;
    // What the program still held when the run ended. The machine closes the streams then,
    // as DOS does at an exit; expanded memory stays allocated, as it does under DOS.
    int streams_left_open = 0;
    int ems_handles_left = 0;
    int16_t last_key = -1;  // the last key the program read, -1 for none
};

class Machine {
public:
    explicit Machine(MachineConfig config = {});
    ~Machine();

    // Runs the program with the arguments (argv[0] is added).
    RunResult run(const std::vector<std::string>& args);
    // Runs a piece of the program on the machine, from the program's start state; an exit
    // inside it returns here as the end of a run does, with returned false.
    RunResult call(const std::function<void()>& piece);

    // Keys waiting in the keyboard buffer before the program reads them.
    void type_ahead(const std::string& keys);
    // Keys pressed one at a time whenever the program waits for a key.
    void press_while_waiting(const std::string& keys);
    // Called each time the program starts to wait (before a key is pressed).
    void on_wait(std::function<void()> hook) { wait_hook_ = std::move(hook); }
    // Called at every machine access of a run: a window's clock while the program draws.
    void on_activity(std::function<void()> hook) { activity_hook_ = std::move(hook); }
    // Called with every piece of console output as the program writes it.
    void on_console(std::function<void(const char*, size_t, ConsoleText)> hook) {
        console_hook_ = std::move(hook);
    }
    // Called at every key poll before the buffer is read: keys typed ahead there are read.
    void on_poll(std::function<void()> hook) { poll_hook_ = std::move(hook); }

    EmsPool& ems() { return ems_; }
    // The display hardware; its trace holds the accesses of the last run.
    Hardware& hardware() { return hardware_; }
    const MachineConfig& config() const { return config_; }
    // The host directory that DOS sees as current in the runs that follow, as CD sets it.
    void change_dir(const std::string& dir) { config_.current_dir = dir; }

    // The platform operations' side of the machine (used by the sim back-end only).
    void console_write(const void* bytes, uint16_t length, ConsoleText kind = ConsoleText::program);
    void report(const char* line);
    int16_t key_poll();
    void key_wait(bool waiting) {
        waiting_ = waiting;
        drained_ = false;
    }
    [[noreturn]] void exit(int16_t status);
    void activity() {
        if (activity_hook_) activity_hook_();
    }

private:
    [[noreturn]] void end_run(RunEnd end, int16_t status);
    RunResult run_on_machine(const std::function<void()>& body);

    MachineConfig config_;
    EmsPool ems_;
    Hardware hardware_;
    std::deque<uint8_t> buffer_;   // the keyboard buffer
    std::deque<uint8_t> pressed_;  // keys still to be pressed while waiting
    std::function<void()> wait_hook_;
    std::function<void()> activity_hook_;
    std::function<void(const char*, size_t, ConsoleText)> console_hook_;
    std::function<void()> poll_hook_;
    std::string console_;
    std::vector<ConsoleSpan> console_names_;
    std::string reports_;
    bool waiting_ = false;  // the program waits for a key after an image
    bool drained_ = false;  // and has drained the keys typed ahead
    void* jump_ = nullptr;  // where the run's exit returns to
    RunEnd end_ = RunEnd::exited;
    int16_t status_ = 0;
    int16_t last_key_ = -1;
};

// The machine that the platform operations reach during a run.
Machine& current();
// Its hardware, for an access of the program's, which counts as machine activity.
Hardware& hardware_accessed();

}  // namespace sim
