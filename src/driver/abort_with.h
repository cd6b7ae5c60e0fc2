// The single way out of the program, and the English line that says why a run failed.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "shared/program_state.h"

// The exit status: scripts and batch files (ERRORLEVEL) tell the ends of a run apart by it.
enum : int16_t {
    status_done = 0,    // every file processed, or ESC: the user's own choice
    status_failed = 1,  // an error message, or a pattern that matched nothing
    status_usage = 2,   // a command line the program cannot take
};

// Prints the message (or nothing) and a line feed, puts the screen back, frees the
// expanded-memory copy and exits with the status.
[[noreturn]] void abort_with(const char* message, int16_t status);

// The program's message, the English line "paclook: SUBJECT: PROBLEM", then the exit
// with status_failed.
[[noreturn]] void fail_with(const char* message, const char* subject, const char* problem);

// One English line for standard error, "paclook: " and the pieces added behind it, each
// cut to what still fits.
class ErrorLine {
public:
    ErrorLine();
    ErrorLine& add(const char* piece);
    // The first length bytes of piece.
    ErrorLine& add_part(const char* piece, size_t length);
    void send() const;

private:
    // A path and the words around it: the longest line the program composes.
    char text_[path_max + 128];
};
