// File mappings whose file may shrink while they are read. Touching a page behind the new
// end raises SIGBUS; for a watched mapping the guard then puts zero pages in place from
// there to the mapping's end and lets the access go on, so that the rest reads as zero
// bytes, as a read past the end of a file gives none. Every other SIGBUS (one that another
// process sends, a fault elsewhere) goes where it went before the guard was installed.
#pragma once
#include <cstddef>

// Takes SIGBUS over for the rest of the process, keeping the disposition it had for every
// SIGBUS that is not a watched mapping's: one ignored stays ignored. Later calls do nothing.
void fault_guard_install();
// Where a SIGBUS that is none of the guard's goes if SIGBUS was at its default: a handler
// that tidies up and then takes the default action.
void fault_guard_pass_default_to(void (*handler)(int));
// Watches the length bytes mapped at begin (installing the guard): false, and nothing
// watched, when no room is left.
bool fault_guard_watch(void* begin, size_t length);
// Stops watching the mapping at begin; called before it is unmapped.
void fault_guard_forget(void* begin);
