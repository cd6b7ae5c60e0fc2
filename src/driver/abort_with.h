// The single way out of the program.
#pragma once

// Prints the message (or nothing) and a line feed, puts the screen back, frees the
// expanded-memory copy and exits with status 0.
[[noreturn]] void abort_with(const char* message);
