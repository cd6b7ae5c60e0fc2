// The string functions that the program logic calls and the compiler emits calls to.
// The copies and fills are string instructions, so the compiler cannot turn them back
// into calls of themselves.
#include <string.h>

extern "C" {

void* memcpy(void* destination, const void* source, size_t length) {
    void* d = destination;
    asm volatile("cld\n\trep movsb" : "+D"(d), "+S"(source), "+c"(length) : : "memory");
    return destination;
}

void* memmove(void* destination, const void* source, size_t length) {
    if (destination <= source || (const char*)destination >= (const char*)source + length)
        return memcpy(destination, source, length);
    // Overlapping with the target above the source: copy from the end down.
    char* d = (char*)destination + length - 1;
    const char* s = (const char*)source + length - 1;
    asm volatile("std\n\trep movsb\n\tcld" : "+D"(d), "+S"(s), "+c"(length) : : "memory");
    return destination;
}

void* memset(void* destination, int value, size_t length) {
    void* d = destination;
    asm volatile("cld\n\trep stosb" : "+D"(d), "+c"(length) : "a"(value) : "memory");
    return destination;
}

int memcmp(const void* a, const void* b, size_t length) {
    const unsigned char* x = (const unsigned char*)a;
    const unsigned char* y = (const unsigned char*)b;
    for (size_t i = 0; i < length; ++i)
        if (x[i] != y[i]) return x[i] - y[i];
    return 0;
}

size_t strlen(const char* text) {
    size_t n = 0;
    while (text[n]) ++n;
    return n;
}

int strcmp(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return (unsigned char)*a - (unsigned char)*b;
}

char* strchr(const char* text, int c) {
    for (;; ++text) {
        if (*text == (char)c) return (char*)text;
        if (*text == '\0') return nullptr;
    }
}

char* strrchr(const char* text, int c) {
    const char* found = nullptr;
    for (;; ++text) {
        if (*text == (char)c) found = text;
        if (*text == '\0') return (char*)found;
    }
}

}  // extern "C"
