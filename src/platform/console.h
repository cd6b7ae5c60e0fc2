// Console, keyboard and process exit: what the program asks of DOS for its text and keys.
#pragma once
#include <stdint.h>

// Writes the program's Shift-JIS text to standard output at once (no buffering of a
// partial line): unchanged, except that the host shows it on a terminal in the terminal's
// character set.
void console_write(const void* bytes, uint16_t length);

// As console_write, for a file name, which is in the host's bytes: the host writes them
// as they are, on a terminal with the control characters as '?', so that a name cannot
// command the terminal.
void console_write_name(const void* bytes, uint16_t length);

// One English line (no line feed) that tells a person what went wrong: the host writes it
// and a line feed to standard error, its control characters as '?' on a terminal; the
// simulator keeps it for its caller; DOS has no such channel and drops it.
void console_report(const char* line);

// One character from the console without waiting or echo (DOS direct console I/O,
// function 06h with DL = FFh): 0 to 255, or -1 when none is waiting.
int16_t key_poll(void);

// The program begins (1) or ends (0) its wait for a key after an image; the keys it polls
// in between, once those typed ahead are drained, are what a person presses at the pause.
// DOS and the host need not know; the simulator presses its scripted keys only then.
void key_wait(int16_t waiting);

// Ends the process with the status. Open streams are flushed and closed.
[[noreturn]] void sys_exit(int16_t status);

// 1: a command line of three or more names is FILE... OUTDIR, the last an existing folder
// (the host, where the shell expands a pattern left unquoted); 0: names behind the output
// folder are ignored (the DOS rule).
int16_t sys_file_list_allowed(void);

// 0: '/' starts an option in a first argument of any length (the DOS rule); n > 0: only
// in a first argument of at most n characters, so that an absolute host path is a file.
int16_t sys_slash_option_max_length(void);

// 1: the command line comes from a shell user (the host): a file named there that is no
// archive, or one of a FILE... OUTDIR list that cannot be opened, is reported in an English
// line and fails the run, which goes on; the English lines say what a shell made of the
// words. 0: the DOS rule, a missing file ends the run and a non-archive gets its note alone.
int16_t sys_inputs_from_shell(void);
