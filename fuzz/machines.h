// The simulated machines of a fuzz process: made once, since a machine with its screens
// is costly to build, and used for input after input as a real machine serves run after
// run. One has expanded memory, one has none.
#pragma once
#include <cstdint>

#include "platform/sim/machine.h"

namespace fuzz {

// The machine whose current directory is the process's scratch folder. Its expanded
// memory has ems_pages pages (on first use) unless ems is false; disk_bytes is the room
// that output files may take in each run.
sim::Machine& machine(bool ems, uint32_t ems_pages, int64_t disk_bytes);

// Stops the process when a run left an expanded-memory handle allocated.
void check_ems_released(sim::Machine& machine);

}  // namespace fuzz
