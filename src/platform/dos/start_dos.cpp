// From the DOS process to main: the command line taken from the PSP, the program's path
// from the environment, static constructors run.
#include <stdint.h>
#include <string.h>

#include "platform/console.h"
#include "platform/hardware.h"

namespace {

// The command tail holds at most 127 bytes, so no more than 64 words fit in it.
enum : uint16_t { tail_max = 128, argument_max = 64, program_path_max = 128 };
enum : uint16_t { psp_environment = 0x2C, psp_tail_length = 0x80, psp_tail = 0x81 };

struct CommandLine {
    char tail[tail_max + 1] = {};
    char program[program_path_max] = {};
    char* argv[argument_max + 2] = {};
};
CommandLine command_line;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\0'; }

// The words of the tail become the arguments, each ended in place by a zero.
int split_tail(char* text, char** argv, int argc) {
    while (*text && argc <= argument_max) {
        while (*text && is_blank(*text)) ++text;
        if (!*text) break;
        argv[argc++] = text;
        while (*text && !is_blank(*text)) ++text;
        if (*text) *text++ = '\0';
    }
    argv[argc] = nullptr;
    return argc;
}

void read_tail(uint16_t psp, char* tail) {
    uint8_t length = 0;
    mem_read(psp, psp_tail_length, &length, 1);
    if (length > tail_max - 1) length = tail_max - 1;
    mem_read(psp, psp_tail, tail, length);
    tail[length] = '\0';
}

// DOS 3 and later put the program's path behind the environment's strings and a count.
void read_program_path(uint16_t psp, char* path) {
    uint16_t environment = 0;
    mem_read(psp, psp_environment, &environment, 2);
    if (environment == 0) return;
    uint16_t at = 0;
    char pair[2];
    for (;; ++at) {
        if (at > 0x7FF0) return;  // an environment holds at most 32 KiB
        mem_read(environment, at, pair, 2);
        if (pair[0] == '\0' && pair[1] == '\0') break;
    }
    mem_read(environment, (uint16_t)(at + 4), path, program_path_max - 1);
    path[program_path_max - 1] = '\0';
}

typedef void (*Constructor)(void);
extern "C" Constructor __init_array_start[], __init_array_end[];

}  // namespace

// Freestanding, main is a function like any other: C linkage lets the start-up find it.
extern "C" int main(int argc, char** argv);

extern "C" [[noreturn]] void dos_start(uint16_t psp) {
    for (Constructor* c = __init_array_start; c != __init_array_end; ++c) (*c)();
    CommandLine& line = command_line;
    read_tail(psp, line.tail);
    read_program_path(psp, line.program);
    line.argv[0] = line.program;
    int argc = split_tail(line.tail, line.argv, 1);
    sys_exit((int16_t)main(argc, line.argv));
}

// Static objects' destructors would run at exit; the process ends without them.
extern "C" int __cxa_atexit(void (*)(void*), void*, void*) { return 0; }
extern "C" void* __dso_handle = nullptr;
extern "C" void __cxa_pure_virtual(void) {}
