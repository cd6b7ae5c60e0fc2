// Everything of the simulated machine that the display reaches: the PC-98's screens and
// BIOS, the board, and the trace of every access. It outlives program runs, as hardware does.
#pragma once
#include "platform/sim/board_model.h"
#include "platform/sim/pc98_model.h"
#include "platform/sim/render.h"
#include "platform/sim/trace.h"

namespace sim {

struct Hardware {
    Hardware(MachineKind kind, bool board_present, bool line30_installed)
        : pc98(kind, line30_installed), board(board_present && kind != MachineKind::ibm) {}

    Picture picture() const { return render(pc98, board); }

    Pc98Model pc98;
    BoardModel board;
    Trace trace;
};

}  // namespace sim
