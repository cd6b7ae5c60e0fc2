// Opening host files so that no name can make the program wait, write through a link or
// leave half a file under an output name. Where the disk replaces outputs (the Linux
// program), each is written under a temporary name beside it and renamed over the name once
// complete; otherwise (the simulator) in place, as DOS does.
#pragma once
#include <string>

// A descriptor open for reading on a regular file, or -1. The open never waits (a FIFO
// without a writer, a device), and the check is made on what was opened.
int open_input(const std::string& host);

// A descriptor to write the output, or -1 when the name cannot take a file: a directory,
// FIFO, socket or device is left alone; a link or file there is replaced, never followed.
// *pending: the slot of the temporary name, or -1 when the file is written in place.
int open_output(const std::string& host, int* pending);
// After the descriptor is closed: a written output takes its name (true), a failed one
// (written false, or the rename fails) leaves what was at the name before.
bool finish_output(int pending, bool written);

// Removes the temporary file of every output still being written. Async-signal-safe.
void output_files_discard_pending();
