// A simulated machine whose current directory is a fresh temporary folder.
#pragma once
#include <string>
#include <vector>

#include "platform/sim/machine.h"
#include "support/console_text.h"
#include "support/temp_dir.h"

namespace fixture {

struct SimSession {
    explicit SimSession(uint32_t ems_pages = 256, int64_t disk_free = -1)
        : machine(config(dir.path(), ems_pages, disk_free)) {}

    static sim::MachineConfig config(const std::string& path, uint32_t ems_pages, int64_t disk_free) {
        sim::MachineConfig c;
        c.current_dir = path;
        c.ems_pages = ems_pages;
        c.disk_free = disk_free;
        return c;
    }

    std::string run(const std::vector<std::string>& args) { return machine.run(args).console; }

    TempDir dir;
    sim::Machine machine;
};

}  // namespace fixture
