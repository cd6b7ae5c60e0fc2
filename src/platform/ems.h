// Expanded memory (LIM EMS 4.0, interrupt 67h), in pages of 16,384 bytes.
#pragma once
#include <stdint.h>

typedef uint16_t EmsHandle;  // 0 stands for none: handle 0 belongs to the system

enum : uint16_t { ems_page_bytes = 16384 };

// 1 when an expanded-memory manager is installed ("EMMXXXX0" behind interrupt 67h), else 0.
int16_t emm_detect(void);
// A handle owning ceil(bytes / 16384) pages, or 0 on any failure (zero pages included).
EmsHandle emm_alloc(int32_t bytes);
// Gives the handle the 8-byte name (no terminator needed), replacing any it had.
void emm_name_handle(EmsHandle handle, const char name[8]);
// The handle bearing the 8-byte name, or 0 when there is none.
EmsHandle emm_find_named(const char name[8]);
// Frees the handle's pages and its name; the handle is no longer valid.
void emm_release(EmsHandle handle);
// Copies length bytes from byte offset of the handle's memory into conventional memory;
// the region lies within the handle's pages.
void emm_copy_out(EmsHandle handle, int32_t offset, void* destination, int32_t length);
// The length bytes at offset of the handle's memory where they lie, to be read in place until
// the next expanded-memory call; null where that memory is out of the program's reach (a
// real board's pages, seen only through its page frame): emm_copy_out serves then.
const void* emm_lend(EmsHandle handle, int32_t offset, int32_t length);
// Copies length bytes from the DOS file's current position into the handle's memory at
// offset, through a 16,384-byte transfer buffer: the bytes copied, or -1 when the buffer
// cannot be had, a read comes short or a move fails.
int32_t emm_load_file(int16_t dos_handle, EmsHandle handle, int32_t offset, int32_t length);
