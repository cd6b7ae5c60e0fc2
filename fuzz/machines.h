// The simulated machines of a fuzz process: each made once, since a machine with its
// screens is costly to build, and used for input after input as a real machine serves run
// after run.
#pragma once
#include <cstdint>

#include "platform/sim/machine.h"

namespace fuzz {

struct MachineChoice {
    uint32_t ems_pages;  // 0: no expanded memory
    int64_t disk_bytes;  // the room that output files may take in each run; -1 unlimited
    sim::MachineKind kind = sim::MachineKind::ibm;
    bool board = false;
};

// The machine of that choice, whose current directory is the process's scratch folder.
sim::Machine& machine(const MachineChoice& choice);

// Stops the process when a run left an expanded-memory handle allocated.
void check_ems_released(sim::Machine& machine);

}  // namespace fuzz
