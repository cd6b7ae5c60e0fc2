// Splitting a DOS path into src_drive, src_dir, src_name and src_ext.
#pragma once

// Leading blanks are skipped; the drive ends at its colon, the directory at the last
// backslash (or forward slash), the name at the last dot of the final component. Each
// part is cut to the length of its buffer.
void split_path(const char* path);

// The whole extension of the path's final component, its dot included ("" when none).
const char* path_extension(const char* path);
