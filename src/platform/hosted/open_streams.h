// Closing what a program run left open, as a process exit does.
#pragma once

void streams_close_all();
