// Lets the simulator see every file access, so that it can tell a program that polls the
// keyboard in a loop from one that polls between other work.
#pragma once

void access_hook_set(void (*hook)());
void access_hook_note();
