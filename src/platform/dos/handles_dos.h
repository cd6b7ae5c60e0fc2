// The DOS handle functions (interrupt 21h) that the stream library adds to those of files.h.
#pragma once
#include <stdint.h>

// Function 3Ch: creates or truncates the file; a handle, or -1.
int16_t dos_create(const char* path);
// Function 40h: the bytes written (fewer when the disk is full), or -1 on an error.
int32_t dos_write(int16_t handle, const void* bytes, uint16_t length);
// Function 42h, origin 0, 1 or 2 as AL takes it: the new position, or -1.
int32_t dos_seek(int16_t handle, int32_t offset, uint8_t origin);
// Function 3Eh: 0, or -1.
int16_t dos_close_checked(int16_t handle);
