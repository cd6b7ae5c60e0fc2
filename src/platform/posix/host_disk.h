// The DOS view of the host file system that the host program and the simulator give the
// logic: the current directory and drive letters, how outputs take their names, and how
// much the disk still takes.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>

struct HostDisk {
    std::string current;                 // the DOS current directory; empty: the process's
    std::map<char, std::string> drives;  // upper-case letter to host directory
    // Each output written under a temporary name and renamed over its name once complete;
    // otherwise written in place, as DOS does.
    bool replace_outputs = false;
    // Replaced outputs are written without a name where the file system allows it; false:
    // under the temporary name from the start, as where it does not.
    bool unnamed_outputs = true;
    // The output names beyond the logic's record kept in process memory; false: a file at
    // the name counts as written, as on DOS.
    bool keep_output_names = false;
    // Names are UTF-8 text: a byte of an input name that is part of no character is kept
    // within a cut and written as '_' in an output name; false: the bytes as they are.
    bool text_names = false;
    int64_t free_bytes = -1;  // what output may still take; -1: as much as the host's disk
    // Called before a temporary name may first exist: the host then takes over the signals
    // that would end the program, so as to remove it.
    void (*before_temporary)() = nullptr;
};

void host_disk_use(const HostDisk& disk);
const HostDisk& host_disk();

// The host path for a DOS path, '\' turned into '/'; false for a drive that names nothing.
bool host_path(const char* dos_path, std::string* out);

// The output names kept (keep_output_names), none again whenever a disk is put in use.
void host_disk_keep_name(const std::string& dos_path);
bool host_disk_kept_name(const std::string& dos_path);

// How many of count items of item_size the disk still takes; their bytes are taken.
uint16_t host_disk_take(uint16_t item_size, uint16_t count);
