// The stream layer: every file the program opens goes through these. Mode "rb-" copies the
// whole file into expanded memory, where that can be had, and serves its reads, seeks and
// tells from the copy; every other stream is the stream library's own.
#pragma once
#include <stdint.h>

#include "platform/ems.h"
#include "platform/files.h"

struct ArchiveState {
    int16_t ems_state = -2;      // -2 not probed, -1 no EMS, 0 nothing held, 1 a file held
    EmsHandle ems_handle = 0;    // the pages of the held copy
    int32_t ems_file_size = 0;
    int32_t ems_file_pos = 0;
    Stream* ems_stream = nullptr;  // a real "rb" stream on the held file, never read
};

extern ArchiveState archive;

Stream* ef_open(const char* path, const char* mode);
uint16_t ef_read(void* buffer, uint16_t item_size, uint16_t count, Stream* stream);
int16_t ef_seek(Stream* stream, int32_t offset, int16_t origin);
int32_t ef_tell(Stream* stream);
int16_t ef_close(Stream* stream);
// Frees the handle named EF_TMP, which an earlier run may have left allocated.
void ef_release(void);
