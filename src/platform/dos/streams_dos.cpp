// A small buffered stream library over DOS handles, in a fixed pool: the program opens
// at most an archive and an output file at a time.
#include "platform/dos/streams_dos.h"

#include <string.h>

#include "platform/dos/handles_dos.h"
#include "platform/files.h"

// A 2 KiB buffer holds several rows of the common images (the writers make a wider row in
// it in pieces), and the pool fits the data segment beside the program's own state.
enum : uint16_t { stream_buffer_bytes = 2048, stream_pool_size = 4 };

struct Stream {
    bool open;  // false while the slot is free
    bool writing;
    bool failed;  // a write came short (the close reports it), or a read failed
    int16_t handle;
    int32_t start;    // file position of buffer[0]
    uint16_t fill;    // bytes held: read ahead, or waiting to be written
    uint16_t cursor;  // read position within the buffer
    uint8_t buffer[stream_buffer_bytes];
};

namespace {

struct StreamPool {
    Stream slots[stream_pool_size] = {};
};
StreamPool pool;

Stream* free_slot() {
    for (Stream& s : pool.slots)
        if (!s.open) return &s;
    return nullptr;
}

bool flush(Stream* s) {
    if (!s->writing || s->fill == 0) return !s->failed;
    int32_t written = dos_write(s->handle, s->buffer, s->fill);
    if (written != s->fill) s->failed = true;
    s->start += s->fill;
    s->fill = 0;
    return !s->failed;
}

// The buffer is refilled from where the stream stands; the DOS handle is moved there first.
bool refill(Stream* s) {
    s->start += s->cursor;
    s->fill = 0;
    s->cursor = 0;
    if (dos_seek(s->handle, s->start, 0) < 0) return false;
    int32_t got = dos_read(s->handle, s->buffer, stream_buffer_bytes);
    if (got < 0) s->failed = true;
    if (got <= 0) return false;
    s->fill = (uint16_t)got;
    return true;
}

uint32_t read_bytes(Stream* s, uint8_t* to, uint32_t wanted) {
    uint32_t done = 0;
    while (done < wanted) {
        if (s->cursor == s->fill && !refill(s)) break;
        uint32_t here = s->fill - s->cursor;
        if (here > wanted - done) here = wanted - done;
        memcpy(to + done, s->buffer + s->cursor, here);
        s->cursor += (uint16_t)here;
        done += here;
    }
    return done;
}

uint32_t write_bytes(Stream* s, const uint8_t* from, uint32_t length) {
    uint32_t done = 0;
    while (done < length) {
        if (s->fill == stream_buffer_bytes && !flush(s)) break;
        uint32_t room = stream_buffer_bytes - s->fill;
        if (room > length - done) room = length - done;
        memcpy(s->buffer + s->fill, from + done, room);
        s->fill += (uint16_t)room;
        done += room;
    }
    return done;
}

}  // namespace

Stream* stream_open(const char* path, const char* mode) {
    Stream* s = free_slot();
    if (!s) return nullptr;
    bool writing = strchr(mode, 'w') != nullptr;
    int16_t handle = writing ? dos_create(path) : dos_open_read(path);
    if (handle < 0) return nullptr;
    s->open = true;
    s->writing = writing;
    s->failed = false;
    s->handle = handle;
    s->start = 0;
    s->fill = 0;
    s->cursor = 0;
    return s;
}

uint16_t stream_read(void* buffer, uint16_t item_size, uint16_t count, Stream* s) {
    if (s->writing || item_size == 0) return 0;
    uint32_t got = read_bytes(s, static_cast<uint8_t*>(buffer), (uint32_t)item_size * count);
    return (uint16_t)(got / item_size);
}

int16_t stream_error(Stream* s) { return !s->writing && s->failed ? 1 : 0; }

uint16_t stream_write(const void* buffer, uint16_t item_size, uint16_t count, Stream* s) {
    if (!s->writing || item_size == 0 || s->failed) return 0;
    uint32_t put = write_bytes(s, static_cast<const uint8_t*>(buffer), (uint32_t)item_size * count);
    return (uint16_t)(put / item_size);
}

uint8_t* stream_room(Stream* s, uint16_t needed, uint16_t* room) {
    if (!s->writing || s->failed || needed > stream_buffer_bytes) return nullptr;
    if (needed > stream_buffer_bytes - s->fill && !flush(s)) return nullptr;
    *room = (uint16_t)(stream_buffer_bytes - s->fill);
    return s->buffer + s->fill;
}

uint16_t stream_commit(Stream* s, uint16_t length) {
    if (!s->writing || s->failed) return 0;
    uint16_t room = (uint16_t)(stream_buffer_bytes - s->fill);
    if (length > room) length = room;
    s->fill = (uint16_t)(s->fill + length);
    return length;
}

int16_t stream_seek(Stream* s, int32_t offset, int16_t origin) {
    int32_t base;
    if (origin == 0) {
        base = 0;
    } else if (origin == 1) {
        base = stream_tell(s);
    } else if (origin == 2) {
        if (s->writing && !flush(s)) return -1;
        base = dos_seek(s->handle, 0, 2);
        if (base < 0) return -1;
    } else {
        return -1;
    }
    int32_t target = base + offset;
    if (target < 0) return -1;
    if (s->writing) {
        if (!flush(s) || dos_seek(s->handle, target, 0) < 0) return -1;
        s->start = target;
        return 0;
    }
    // A target inside the bytes read ahead needs no disk access.
    if (target >= s->start && target <= s->start + s->fill) {
        s->cursor = (uint16_t)(target - s->start);
        return 0;
    }
    s->start = target;
    s->fill = 0;
    s->cursor = 0;
    return 0;
}

int32_t stream_tell(Stream* s) { return s->start + (s->writing ? s->fill : s->cursor); }

int16_t stream_close(Stream* s) {
    bool flushed = flush(s);
    bool closed = dos_close_checked(s->handle) == 0;
    s->open = false;
    return flushed && closed ? 0 : -1;
}

void streams_close_all(void) {
    for (Stream& s : pool.slots)
        if (s.open) stream_close(&s);
}
