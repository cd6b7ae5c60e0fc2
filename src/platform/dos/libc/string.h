/* The few string functions the program logic and the compiler use, for the freestanding
   MS-DOS build. */
#pragma once
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

void* memcpy(void* destination, const void* source, size_t length);
void* memmove(void* destination, const void* source, size_t length);
void* memset(void* destination, int value, size_t length);
int memcmp(const void* a, const void* b, size_t length);
size_t strlen(const char* text);
int strcmp(const char* a, const char* b);
char* strchr(const char* text, int c);
char* strrchr(const char* text, int c);

#ifdef __cplusplus
}
#endif
