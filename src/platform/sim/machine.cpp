#include "platform/sim/machine.h"

#include <csetjmp>
#include <stdexcept>

#include "driver/paclook_main.h"
#include "platform/posix/host_disk.h"
#include "platform/posix/streams_posix.h"

namespace sim {

namespace {
Machine* running = nullptr;
}

Machine& current() {
    if (!running) throw std::logic_error("no simulated machine is running");
    return *running;
}

Hardware& hardware_accessed() {
    Machine& machine = current();
    machine.activity();
    return machine.hardware();
}

Machine::Machine(MachineConfig config)
    : config_(std::move(config)),
      ems_(config_.ems_pages),
      hardware_(config_.kind, config_.board, config_.line30) {}

Machine::~Machine() = default;

void Machine::type_ahead(const std::string& keys) {
    buffer_.insert(buffer_.end(), keys.begin(), keys.end());
}

void Machine::press_while_waiting(const std::string& keys) {
    pressed_.insert(pressed_.end(), keys.begin(), keys.end());
}

RunResult Machine::run(const std::vector<std::string>& args) {
    std::vector<std::string> words{"PACLOOK"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return run_on_machine([&] { paclook_main((int)words.size(), argv.data()); });
}

RunResult Machine::call(const std::function<void()>& piece) {
    bool returned = false;
    RunResult result = run_on_machine([&] {
        reset_program_state();
        piece();
        returned = true;
    });
    result.returned = returned;
    return result;
}

RunResult Machine::run_on_machine(const std::function<void()>& body) {
    HostDisk disk;
    disk.current = config_.current_dir;
    disk.drives = config_.drives;
    disk.free_bytes = config_.disk_free;
    host_disk_use(disk);
    ems_pool_install(&ems_);
    console_.clear();
    console_names_.clear();
    reports_.clear();
    hardware_.trace.clear();
    key_wait(false);  // a run ended in a wait leaves none behind
    end_ = RunEnd::exited;
    status_ = 0;
    last_key_ = -1;

    std::jmp_buf exit_point;
    jump_ = &exit_point;
    running = this;
    if (setjmp(exit_point) == 0) body();
    running = nullptr;
    jump_ = nullptr;
    RunResult result{end_, status_, console_, console_names_, reports_};
    result.last_key = last_key_;
    result.streams_left_open = streams_open_count();
    result.ems_handles_left = ems_.handles_in_use();
    streams_close_all();
    ems_pool_install(nullptr);
    host_disk_use(HostDisk{});
    return result;
}

void Machine::console_write(const void* bytes, uint16_t length, ConsoleText kind) {
    if (kind == ConsoleText::name) console_names_.push_back({console_.size(), length});
    console_.append(static_cast<const char*>(bytes), length);
    if (console_hook_) console_hook_(static_cast<const char*>(bytes), length, kind);
}

void Machine::report(const char* line) {
    reports_ += line;
    reports_ += '\n';
}

// Scripted keys are pressed only while the program waits for one: the first empty poll of
// a wait ends its drain of the keys typed ahead, the next is the wait itself.
int16_t Machine::key_poll() {
    if (poll_hook_) poll_hook_();
    if (!buffer_.empty()) {
        uint8_t key = buffer_.front();
        buffer_.pop_front();
        return last_key_ = key;
    }
    if (!waiting_) return -1;
    if (!drained_) {
        drained_ = true;
        return -1;
    }
    if (wait_hook_) wait_hook_();
    if (pressed_.empty()) end_run(RunEnd::waiting_for_keys, 0);
    uint8_t key = pressed_.front();
    pressed_.pop_front();
    return last_key_ = key;
}

void Machine::exit(int16_t status) { end_run(RunEnd::exited, status); }

void Machine::end_run(RunEnd end, int16_t status) {
    end_ = end;
    status_ = status;
    std::longjmp(*static_cast<std::jmp_buf*>(jump_), 1);
}

}  // namespace sim
