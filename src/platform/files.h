// Files: the DOS directory search, file status, the stream library and DOS handles.
// Paths are DOS paths: a drive "B:" in front, '\' (or '/') between directories.
#pragma once
#include <stddef.h>
#include <stdint.h>

enum : uint8_t {
    find_attr_hidden_system = 0x06,  // ordinary, hidden and system files; no directories
    find_attr_directory = 0x10,      // directories, and ordinary files as well
};

// Room for the longest name a directory search can report, and its terminator.
enum : uint16_t { find_name_max = 256 };

struct FindRecord {
    uint8_t state[48];         // the search's own state (the DOS data transfer area)
    char name[find_name_max];  // the name found, without directory, zero-terminated
};

// Starts a search for a pattern that may hold '*' and '?' in its last component.
// 0 with record->name set to the first match, -1 when nothing matches.
int16_t find_first(const char* pattern, uint8_t attributes, FindRecord* record);
// The next match of the search that record carries: 0, or -1 when there are no more.
int16_t find_next(FindRecord* record);

// The size in bytes of the file at path: 0, or -1 when its status cannot be read.
int16_t file_size(const char* path, int32_t* size);

// The stream library. Modes "rb" and "wb"; a null stream when the open fails.
struct Stream;
Stream* stream_open(const char* path, const char* mode);
// Whole items read or written, as the standard library counts them.
uint16_t stream_read(void* buffer, uint16_t item_size, uint16_t count, Stream* stream);
uint16_t stream_write(const void* buffer, uint16_t item_size, uint16_t count, Stream* stream);
// stream_read_failed when a read of the stream failed other than by reaching the end of the
// file; stream_file_cut when the file has become shorter than it was at the open, so that a
// read ended before its old end (a host's file cut while it is read); else 0. A host that
// holds the file in expanded memory by mapping it answers the same for the bytes of the
// copy read so far; DOS copies the bytes and answers 0 for a stream that was never read.
enum : int16_t { stream_read_failed = 1, stream_file_cut = 2 };
int16_t stream_error(Stream* stream);
// Room at the end of a written stream's buffer, for bytes made there in place instead of
// being copied in: at least needed bytes at the answer, *room in all. Null when the stream
// has none: stream_write serves then.
uint8_t* stream_room(Stream* stream, uint16_t needed, uint16_t* room);
// Takes length bytes made at the room's start as written: the bytes taken, as stream_write
// counts them.
uint16_t stream_commit(Stream* stream, uint16_t length);
// Origin 0 from the start, 1 from the current position, 2 from the end: 0, or -1.
int16_t stream_seek(Stream* stream, int32_t offset, int16_t origin);
// The current position in bytes from the start, or -1.
int32_t stream_tell(Stream* stream);
// Writes out what is buffered and closes: 0, or -1 when that fails (the stream is gone
// either way).
int16_t stream_close(Stream* stream);

// DOS handles, read-only and binary: a handle of 0 or more, or -1 when the open fails.
int16_t dos_open_read(const char* path);
// Bytes read (fewer at the end of the file), or -1 on a read error.
int32_t dos_read(int16_t handle, void* buffer, uint16_t length);
// Closes the handle; nothing is reported.
void dos_close(int16_t handle);

// The output names of a run beyond the logic's own record of them. DOS has no room for
// them: a file at the name counts as written by the run. The host keeps every one.
void output_name_keep(const char* path);
// 1 when path counts as an output this run wrote beyond the logic's record, else 0.
int16_t output_name_kept(const char* path);

// How many of the first length bytes of a file name to keep within max bytes. DOS cuts at
// max; the host never cuts inside a UTF-8 character.
size_t file_name_fit(const char* name, size_t length, size_t max);
// An output name's stem, made of an input name's bytes, as the disk shows it: DOS keeps
// the bytes; the Linux program, whose names are UTF-8 text, writes each byte that is part
// of no character as '_', so that the name stays visible.
void file_name_as_text(char* stem);
