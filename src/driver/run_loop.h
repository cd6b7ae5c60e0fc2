// The loop over input files: a single path, or every match of a DOS wildcard pattern.
#pragma once
#include <stdint.h>

// Prints the file's line and walks the file when it is an archive of a known size.
int16_t process_file(const char* path);
// Runs process_file for every ordinary, hidden or system file that the pattern matches.
void process_pattern(const char* pattern);
