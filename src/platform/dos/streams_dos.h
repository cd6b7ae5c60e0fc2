// The back-end's side of the stream library: what the exit does with streams left open.
#pragma once

// Flushes and closes every open stream, as a process exit does.
void streams_close_all(void);
