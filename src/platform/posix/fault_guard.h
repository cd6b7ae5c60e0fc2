// File mappings whose file may shrink or fail to read while they are read. Touching a page
// behind the new end, or one the file system cannot read, raises SIGBUS; for a watched
// mapping the guard then puts zero pages in place from there to the mapping's end, lets the
// access go on and keeps what happened (the file's size looked up again tells a cut from an
// I/O error), so that the rest reads as zero bytes that the reader knows not to trust. Every
// other SIGBUS (one that another process sends, a fault elsewhere) goes where it went
// before the guard was installed.
#pragma once
#include <sys/types.h>

#include <cstddef>

// Takes SIGBUS over for the rest of the process, keeping the disposition it had for every
// SIGBUS that is not a watched mapping's: one ignored stays ignored. Later calls do nothing.
void fault_guard_install();
// Where a SIGBUS that is none of the guard's goes if SIGBUS was at its default: a handler
// that tidies up and then takes the default action.
void fault_guard_pass_default_to(void (*handler)(int));
// Watches the length bytes mapped at begin from the file open on fd at byte position
// (installing the guard); the guard keeps a descriptor of its own on the file. False, and
// nothing watched, when no room is left.
bool fault_guard_watch(void* begin, size_t length, int fd, off_t position);

// What the guard met in the watched mapping of a file.
enum class MappedFault { none, io_error, cut };
// For the file with that device and inode: the first fault met in its watched mapping, and
// whether one is watched.
MappedFault fault_guard_met(dev_t device, ino_t inode);
bool fault_guard_watches(dev_t device, ino_t inode);
// Stops watching the mapping at begin; called before it is unmapped.
void fault_guard_forget(void* begin);
