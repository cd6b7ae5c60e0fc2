// The Driver's program-wide variables: the option flags, the output prefix and the parts
// of the input path being processed.
#pragma once
#include <stdint.h>

#include "platform/files.h"

// Host paths are longer than DOS paths; DOS paths never come near this.
enum : uint16_t { path_max = 1024 };

struct DriverState {
    int16_t wait_key = 1;      // wait for a key after each image
    int16_t beep_on_wait = 1;  // ring the bell when the wait begins
    int16_t convert_only = 0;  // 1 exactly when nothing is shown

    // out_dir and out_path are one buffer: the prefix (".\", "DIR\" or a bare "B:")
    // followed by the output file name that output_name writes behind it.
    char out_path[path_max] = {};

    // The parts of the input path: at most 2, path_max - 1, 8 and 4 characters.
    char src_drive[3] = {};
    char src_dir[path_max] = {};
    char src_name[9] = {};
    char src_ext[5] = {};

    // The directory search record, shared by the output-directory test and the
    // wildcard loop, which never overlap in time; and the path of a wildcard match.
    FindRecord find = {};
    char match_path[path_max] = {};
};

extern DriverState driver;

// Longest output file name behind the prefix: 8 + 4 characters ("NAME0012.bmp" is less).
enum : uint16_t { out_name_max = 12 };
