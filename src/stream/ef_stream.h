// The stream layer, ef_ for "EMS file": every file the program opens goes through these.
// Mode "rb-" copies the whole file into expanded memory, where that can be had, and serves
// its reads, seeks and tells from the copy; every other stream is the stream library's own.
// The copy's handle is named EF_TMP ("EMS file, temporary"), so that the next run can find
// and free one that a run cut short left allocated.
#pragma once
#include <stdint.h>

#include "platform/ems.h"
#include "platform/files.h"

enum : int16_t { ems_unprobed = -2, ems_absent = -1, ems_idle = 0, ems_holding = 1 };

// The stream layer's own variables: the one archive held in expanded memory.
struct StreamState {
    int16_t ems_state = ems_unprobed;
    EmsHandle ems_handle = 0;  // the pages of the held copy
    int32_t ems_file_size = 0;
    int32_t ems_file_pos = 0;
    Stream* ems_stream = nullptr;  // a real "rb" stream on the held file, never read
};

inline StreamState stream_state;

// Modes "rb", "wb" and "rb-"; a null stream when the file cannot be opened. A "rb-" file
// that does not fit into expanded memory (or finds none, or one already held) is read
// from the file instead.
Stream* ef_open(const char* path, const char* mode);
// Whole items read, as the standard read counts them; a held copy ends at its file size.
// A read that fails other than at the end of the file, or that meets a file cut during the
// run ("the archive changed during the run"), ends the run; so do such bytes of a held copy
// (a host maps the file).
uint16_t ef_read(void* buffer, uint16_t item_size, uint16_t count, Stream* stream);
// length bytes of the held archive in place, to be read before the next stream call, the
// stream moving on past them: null for any other stream, where expanded memory cannot lend
// them, or where fewer are left (ef_read serves then).
const uint8_t* ef_lend(Stream* stream, int32_t length);
// Origin 0 from the start, 1 from the current position, 2 from the end: 0, or -1 for a
// position before the start or past 2 GiB.
int16_t ef_seek(Stream* stream, int32_t offset, int16_t origin);
// Seeks from the start to base + offset, both at least 0. A sum past 32 bits stands at the
// last position, where nothing is read, as past the end of the file.
int16_t ef_seek_sum(Stream* stream, int32_t base, int32_t offset);
int32_t ef_tell(Stream* stream);
// Closes the stream and, for the held archive, frees its expanded memory: 0, or -1. First,
// held bytes read or lent that are no longer the file's end the run, as ef_read's do.
int16_t ef_close(Stream* stream);
// Frees the handle named EF_TMP, which an earlier run may have left allocated.
void ef_release(void);
