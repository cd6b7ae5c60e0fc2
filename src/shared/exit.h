// The single way out of the program, the hooks that tidy up on the way, and the English
// line that says why a run failed.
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

// What a subsystem takes over and must give back at the exit: the display's start-up puts
// the screen back, the stream layer frees the expanded-memory copy.
typedef void (*ExitHook)(void);
// Room for a hook of every subsystem that takes something over.
enum : int16_t { exit_hooks_max = 4 };

struct ExitHooks {
    ExitHook hooks[exit_hooks_max] = {};
    int16_t count = 0;
};

inline ExitHooks exit_hooks;

// The hook runs at the exit, before the hooks added earlier; a hook added again stays
// where it was.
void exit_hook_add(ExitHook hook);

// Prints the message (or nothing) and a line feed, runs the exit hooks and exits with the
// status.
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
