#include "platform/posix/dos_wildcard.h"

#include <cstring>

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

bool field_match(const char* p, size_t plen, const char* n, size_t nlen) {
    size_t i = 0;
    for (; i < plen; ++i) {
        if (p[i] == '*') return true;
        if (p[i] == '?') continue;  // one character, or the padding behind the name
        if (i >= nlen || lower(p[i]) != lower(n[i])) return false;
    }
    return nlen <= plen;
}

void split(const char* text, size_t* base_length, const char** extension, size_t* ext_length) {
    const char* dot = std::strrchr(text, '.');
    // A leading dot (".profile") starts the base, not an extension.
    if (dot == text) dot = nullptr;
    *base_length = dot ? (size_t)(dot - text) : std::strlen(text);
    *extension = dot ? dot + 1 : text + std::strlen(text);
    *ext_length = std::strlen(*extension);
}

}  // namespace

bool dos_wildcard_match(const char* pattern, const char* name) {
    size_t pb, pe, nb, ne;
    const char *pext, *next;
    split(pattern, &pb, &pext, &pe);
    split(name, &nb, &next, &ne);
    return field_match(pattern, pb, name, nb) && field_match(pext, pe, next, ne);
}
