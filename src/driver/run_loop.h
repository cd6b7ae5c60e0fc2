// The loop over input files: a single path, or every match of a DOS wildcard pattern, each
// split into src_drive, src_dir, src_name and src_ext and walked when it is an archive.
#pragma once
#include <stdint.h>

#include "platform/files.h"
#include "shared/program_state.h"

// The Driver's own variables.
struct DriverState {
    // The directory search record, shared by the output-directory test and the wildcard
    // loop, which never overlap in time; and the path of a wildcard match.
    FindRecord find = {};
    char match_path[path_max] = {};
    // The inputs are a FILE... OUTDIR list, where a file that cannot be opened is passed over.
    bool file_list = false;
    // A pattern matched no file, or an input was passed over or is no archive: the run
    // ends with status_failed.
    bool input_failed = false;
};

inline DriverState driver;

// Prints the file's line and walks the file when it is an archive of a known size. A file
// that cannot be found ends the run, unless a listing gave its name (listed).
void process_file(const char* path, bool listed = false);
// Runs process_file for every ordinary, hidden or system file that the pattern matches.
void process_pattern(const char* pattern);

// Leading blanks are skipped; the drive ends at its colon, the directory at the last
// backslash (or forward slash), the name at the last dot of the final component. Each
// part is cut to the length of its buffer.
void split_path(const char* path);
// The whole extension of the path's final component, its dot included ("" when none).
const char* path_extension(const char* path);
