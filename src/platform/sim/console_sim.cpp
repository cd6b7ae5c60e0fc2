// Console, keyboard and exit of the simulated machine.
#include "platform/console.h"
#include "platform/sim/machine.h"

void console_write(const void* bytes, uint16_t length) {
    sim::current().console_write(bytes, length);
}

void console_write_name(const void* bytes, uint16_t length) {
    sim::current().console_write(bytes, length, sim::ConsoleText::name);
}

void console_report(const char* line) { sim::current().report(line); }

int16_t key_poll(void) { return sim::current().key_poll(); }

void key_wait(int16_t waiting) { sim::current().key_wait(waiting != 0); }

void sys_exit(int16_t status) { sim::current().exit(status); }

// A PC-98 takes the DOS command line: nothing behind the output folder counts.
int16_t sys_file_list_allowed(void) { return sim::current().config().file_list ? 1 : 0; }

// The DOS rule: '/' starts an option in a first argument of any length.
int16_t sys_slash_option_max_length(void) { return 0; }

int16_t sys_inputs_from_shell(void) { return 0; }
