// Work split into bands that run at once on the host's cores: the caller runs bands too,
// and each call returns only when all of its bands are done, so no work outlives it.
#pragma once

// How many bands can run at once: the cores this process may run on, the caller's among
// them, at most 8.
int band_lanes();

// Runs band(context, i) for every i below count, on the workers and the caller, and waits
// for all of them. A band must not throw.
void run_bands(int count, void (*band)(void* context, int index), void* context);
