#include "machines.h"

#include <memory>

#include "bmp_check.h"
#include "scratch.h"

namespace fuzz {

sim::Machine& machine(bool ems, uint32_t ems_pages, int64_t disk_bytes) {
    static std::unique_ptr<sim::Machine> machines[2];
    std::unique_ptr<sim::Machine>& m = machines[ems ? 1 : 0];
    if (!m) {
        sim::MachineConfig config;
        config.current_dir = scratch().path();
        config.ems_pages = ems ? ems_pages : 0;
        config.disk_free = disk_bytes;
        m = std::make_unique<sim::Machine>(config);
    }
    return *m;
}

void check_ems_released(sim::Machine& machine) {
    if (machine.ems().handles_in_use() != 0) fail("an expanded-memory handle is still allocated");
}

}  // namespace fuzz
