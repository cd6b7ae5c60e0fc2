// The terminal on standard input, and the signals around it: the terminal is raw only while
// the program reads keys from it in the foreground, and is restored on every way out.
#pragma once

// At start: ignores SIGXFSZ, so that a too-long file is a failed write, and the background
// terminal signals, so that output never stops the run (where each was at its default).
void terminal_ignore_signals();

// Takes over every signal that would end or stop the process and was at its default at
// start, so that the terminal is restored and a temporary name removed first. Done once,
// before the terminal is first made raw and before the first temporary name exists: until
// then a signal that ends the program leaves nothing to undo.
void terminal_guard_signals();

// Whether standard input is a terminal, as it was at the first question.
bool stdin_is_terminal();

// Whether keys may be read from standard input now: false for a terminal whose foreground
// process group is not ours. A terminal is put in raw, no-echo mode at the first yes.
bool terminal_keys_allowed();

void terminal_restore();
