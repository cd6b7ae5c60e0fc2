// Closing what a program run left open, as a process exit does.
#pragma once

void streams_close_all();
// The streams opened and not yet closed.
int streams_open_count();
// As streams_close_all, but an output being replaced is dropped instead of taking its name.
void streams_discard_all();
