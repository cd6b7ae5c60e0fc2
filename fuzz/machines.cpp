#include "machines.h"

#include <map>
#include <memory>
#include <tuple>

#include "bmp_check.h"
#include "scratch.h"

namespace fuzz {

sim::Machine& machine(const MachineChoice& choice) {
    using Key = std::tuple<uint32_t, int64_t, int, bool>;
    static std::map<Key, std::unique_ptr<sim::Machine>> machines;
    std::unique_ptr<sim::Machine>& m =
        machines[Key{choice.ems_pages, choice.disk_bytes, (int)choice.kind, choice.board}];
    if (!m) {
        sim::MachineConfig config;
        config.current_dir = scratch().path();
        config.ems_pages = choice.ems_pages;
        config.disk_free = choice.disk_bytes;
        config.kind = choice.kind;
        config.board = choice.board;
        m = std::make_unique<sim::Machine>(config);
    }
    return *m;
}

void check_ems_released(sim::Machine& machine) {
    if (machine.ems().handles_in_use() != 0) fail("an expanded-memory handle is still allocated");
}

}  // namespace fuzz
