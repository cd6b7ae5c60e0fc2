// The terminal on standard input, and the signals around it: the terminal is raw only while
// the program reads keys from it in the foreground, and is restored on every way out.
#pragma once

// Takes over every signal that would end or stop the process and was not ignored (or
// handled by a runtime) at start; ignores SIGXFSZ, so that a too-long file is a failed
// write, and the background terminal signals, so that output never stops the run.
void terminal_guard_signals();

// Whether keys may be read from standard input now: false for a terminal whose foreground
// process group is not ours. A terminal is put in raw, no-echo mode at the first yes.
bool terminal_keys_allowed();

void terminal_restore();
