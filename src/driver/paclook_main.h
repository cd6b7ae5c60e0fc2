// The program's entry: every back-end's start-up calls it with the command line.
#pragma once

// Runs the program; it never returns, it ends through abort_with.
[[noreturn]] void paclook_main(int argc, char** argv);

// Every program-wide variable, of every subsystem, back at its start value. The simulator
// runs the program many times in one process: each run starts from here.
void reset_program_state(void);
