// Copies to and from file mappings whose file may shrink while they are read: touching a
// page behind the new end raises SIGBUS, which here ends the copy instead of the process.
#pragma once
#include <cstddef>

// Copies length bytes; false when a page of either side faulted (the destination is then
// partly written).
bool copy_guarded(void* destination, const void* source, size_t length);
