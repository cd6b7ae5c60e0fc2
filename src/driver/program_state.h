// Every program-wide variable, grouped per subsystem, back at its start value.
#pragma once

// The simulator runs the program many times in one process: each run starts from here.
void reset_program_state(void);
