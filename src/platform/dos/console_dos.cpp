// Standard output, the keyboard and the exit, through DOS (interrupt 21h).
#include "platform/console.h"
#include "platform/dos/interrupt.h"
#include "platform/dos/streams_dos.h"

enum : uint16_t { standard_output = 1 };

// Function 40h writes to the handle unbuffered: DOS hands the bytes on unchanged.
void console_write(const void* bytes, uint16_t length) {
    const char* next = static_cast<const char*>(bytes);
    while (length > 0) {
        Registers r;
        r.eax = 0x4000;
        r.ebx = standard_output;
        r.ecx = length;
        r.edx = (uint16_t)(uintptr_t)next;
        interrupt(int_dos, &r);
        uint16_t written = (uint16_t)r.eax;
        if (r.carry() || written == 0) return;  // a full disk takes no more
        next += written;
        length -= written;
    }
}

void console_write_name(const void* bytes, uint16_t length) { console_write(bytes, length); }

// DOS has no standard error apart from the console the program's own messages go to.
void console_report(const char*) {}

// Function 06h with DL = FFh: ZF set when no character waits.
int16_t key_poll(void) {
    Registers r;
    r.eax = 0x0600;
    r.edx = 0xFF;
    interrupt(int_dos, &r);
    return r.zero() ? -1 : (int16_t)(uint8_t)r.eax;
}

// The BIOS keyboard needs no word of a wait.
void key_wait(int16_t) {}

void sys_exit(int16_t status) {
    streams_close_all();
    Registers r;
    r.eax = 0x4C00 | (uint8_t)status;
    interrupt(int_dos, &r);
    for (;;) {}
}

// The command tail gives no room for a list: what follows the output folder is ignored.
int16_t sys_file_list_allowed(void) { return 0; }

// On DOS a '/' in front of the first argument always starts an option.
int16_t sys_slash_option_max_length(void) { return 0; }

int16_t sys_inputs_from_shell(void) { return 0; }
