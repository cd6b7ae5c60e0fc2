// The directory search and the file status, through DOS (interrupt 21h).
#include <string.h>

#include "platform/dos/handles_dos.h"
#include "platform/dos/interrupt.h"
#include "platform/files.h"

namespace {

// The data transfer area that functions 4Eh and 4Fh fill: 43 bytes, the name at 1Eh.
enum : uint16_t { dta_bytes = 43, dta_name = 0x1E, dta_name_bytes = 13 };
static_assert(sizeof(FindRecord{}.state) >= dta_bytes, "the DTA must fit the record");

// Every search keeps its state in its own record, so DOS is pointed at it each time.
void set_dta(FindRecord* record) {
    Registers r;
    r.eax = 0x1A00;
    r.edx = (uint16_t)(uintptr_t)record->state;
    interrupt(int_dos, &r);
}

int16_t report(const Registers& r, FindRecord* record) {
    if (r.carry()) return -1;
    memcpy(record->name, record->state + dta_name, dta_name_bytes);
    record->name[dta_name_bytes] = '\0';
    return 0;
}

}  // namespace

int16_t find_first(const char* pattern, uint8_t attributes, FindRecord* record) {
    set_dta(record);
    Registers r;
    r.eax = 0x4E00;
    r.ecx = attributes;
    r.edx = (uint16_t)(uintptr_t)pattern;
    interrupt(int_dos, &r);
    return report(r, record);
}

int16_t find_next(FindRecord* record) {
    set_dta(record);
    Registers r;
    r.eax = 0x4F00;
    interrupt(int_dos, &r);
    return report(r, record);
}

// The size is where a seek to the end lands; a directory cannot be opened at all.
int16_t file_size(const char* path, int32_t* size) {
    int16_t handle = dos_open_read(path);
    if (handle < 0) return -1;
    int32_t end = dos_seek(handle, 0, 2);
    dos_close(handle);
    if (end < 0) return -1;
    *size = end;
    return 0;
}

void output_name_keep(const char*) {}

int16_t output_name_kept(const char* path) {
    int32_t size = 0;
    return file_size(path, &size) == 0 ? 1 : 0;
}

size_t file_name_fit(const char*, size_t length, size_t max) { return length < max ? length : max; }

void file_name_as_text(char*) {}
