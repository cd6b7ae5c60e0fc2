// Opening host files so that no name can make the program wait, write through a link or
// leave half a file under an output name. Where the disk replaces outputs (the Linux
// program), each is written to a file without a name and linked under its name once
// complete (over a file already there: under a temporary name beside it, renamed over it);
// where the file system makes no such file, under the temporary name from the start.
// Otherwise (the simulator) in place, as DOS does.
#pragma once
#include <string>

// A descriptor open for reading on a regular file, or -1. The open never waits (a FIFO
// without a writer, a device), and the check is made on what was opened.
int open_input(const std::string& host);

// A descriptor to write the output, or -1 when the name cannot take a file: a directory,
// FIFO, socket or device is left alone; a link or file there is replaced, never followed.
// *output: how the file takes its name at the finish, or -1 when it is written in place.
int open_output(const std::string& host, int* output);
// Closes the descriptor; a written output takes its name (true), a failed one (written
// false, or the link or rename fails) leaves what was at the name before.
bool finish_output(int fd, int output, bool written);

// A temporary name that an output takes while it is written, this run's or another's: no
// search for inputs reports one. A run removes those of runs no longer alive from each
// folder it writes to.
bool is_temporary_output(const char* name);

// Removes the temporary name of every output being replaced. Async-signal-safe.
void output_files_discard_pending();
