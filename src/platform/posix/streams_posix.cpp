// The stream library over a host file system.
#include "platform/posix/streams_posix.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/posix/descriptor_io.h"
#include "platform/posix/disc_files.h"
#include "platform/posix/fault_guard.h"
#include "platform/posix/file_opens.h"
#include "platform/posix/host_disk.h"
#include "platform/posix/or_on_no_memory.h"
#include "platform/posix/pictures_posix.h"

// A read stream is a descriptor read at the position it keeps; a written one has a buffer,
// which the writers fill in place (stream_room) and which goes out one write at a time.
struct Stream {
    int fd = -1;
    bool reading = false;
    // Read streams: positions are 32-bit, so a file is read up to the last one.
    int32_t position = 0;
    std::unique_ptr<uint8_t[]> buffer;
    uint32_t fill = 0;
    // A read or write failed: a written stream takes nothing more and its close reports it.
    bool failed = false;
    int output = -1;       // how a written file takes its name
    bool picture = false;  // its bytes are a BMP held for another form, written at the close
    // A file on a disc image, gathered only when first read: held in expanded memory, it
    // never is.
    std::string disc;
    // Read streams: the file as opened, so that a cut during the run is told from its end.
    dev_t device = 0;
    ino_t inode = 0;
    off_t opened_size = 0;
    bool cut = false;
};

namespace {

// The writers hand over one row at a time; a buffer of many rows saves system calls.
constexpr uint32_t write_buffer_bytes = 64 * 1024;

// Every stream still open, so that an exit can close them as a process exit would.
std::vector<Stream*> open_streams;

bool flush(Stream* s) {
    if (s->fill > 0 && !s->failed &&
        !(s->picture ? picture_take(s, s->buffer.get(), s->fill)
                     : write_fully(s->fd, s->buffer.get(), s->fill)))
        s->failed = true;
    s->fill = 0;
    return !s->failed;
}

// A written file takes its name, when complete, as its form has it.
bool finish_written(Stream* stream, bool keep) {
    PictureEnd end = keep ? PictureEnd::written : PictureEnd::failed;
    if (stream->picture) end = picture_finish(stream, stream->fd, keep, stream->output < 0);
    bool ok = finish_output(stream->fd, stream->output, end == PictureEnd::written);
    return ok || end == PictureEnd::empty;
}

// A disc file's stream opens its gathered bytes at its first use: false when they cannot be.
bool ready(Stream* s) {
    if (s->fd < 0 && !s->disc.empty()) s->fd = disc_open_file(s->disc);
    return s->fd >= 0;
}

int16_t close_stream(Stream* stream, bool keep) {
    bool ok;
    if (stream->reading)
        ok = stream->fd < 0 || close(stream->fd) == 0;
    else
        ok = finish_written(stream, flush(stream) && keep);
    open_streams.erase(std::find(open_streams.begin(), open_streams.end(), stream));
    delete stream;
    return ok ? 0 : -1;
}

}  // namespace

Stream* stream_open(const char* path, const char* mode) {
    return or_on_no_memory<Stream*>(nullptr, [&]() -> Stream* {
        std::string host;
        if (!host_path(path, &host)) return nullptr;
        std::unique_ptr<Stream> stream(new Stream);
        open_streams.reserve(open_streams.size() + 1);
        stream->reading = !std::strchr(mode, 'w');
        struct stat st;
        if (stream->reading) {
            stream->fd = open_input(host);
            uint64_t bytes;
            if (stream->fd < 0 && disc_file_size(host, &bytes)) {
                stream->disc = host;
                open_streams.push_back(stream.get());
                return stream.release();
            }
            if (stream->fd >= 0 && fstat(stream->fd, &st) == 0) {
                stream->device = st.st_dev;
                stream->inode = st.st_ino;
                stream->opened_size = st.st_size;
            }
        } else {
            stream->buffer.reset(new uint8_t[write_buffer_bytes]);
            stream->fd = open_output(host, &stream->output);
        }
        if (stream->fd < 0) return nullptr;
        if (!stream->reading) stream->picture = picture_begin(stream.get(), host);
        open_streams.push_back(stream.get());
        return stream.release();
    });
}

uint16_t stream_read(void* buffer, uint16_t item_size, uint16_t count, Stream* stream) {
    if (!stream->reading || item_size == 0) return 0;
    if (!ready(stream)) {
        stream->failed = true;
        return 0;
    }
    size_t wanted = std::min<size_t>((size_t)item_size * count, INT32_MAX - stream->position);
    ssize_t got = read_fully(stream->fd, buffer, wanted, stream->position);
    if (got < 0) {
        stream->failed = true;
        return 0;
    }
    struct stat st;
    if ((size_t)got < wanted && stream->position + got < stream->opened_size &&
        fstat(stream->fd, &st) == 0 && st.st_size < stream->opened_size)
        stream->cut = true;
    stream->position += (int32_t)got;
    return (uint16_t)((size_t)got / item_size);
}

int16_t stream_error(Stream* stream) {
    if (!stream->reading) return 0;
    if (stream->failed) return stream_read_failed;
    if (stream->cut) return stream_file_cut;
    switch (fault_guard_met(stream->device, stream->inode)) {
    case MappedFault::io_error: return stream_read_failed;
    case MappedFault::cut: return stream_file_cut;
    default: break;
    }
    // A cut within a page leaves the rest of that page reading as zeros, with no fault:
    // the size tells. Any cut then counts, as the bytes read are not known here.
    struct stat st;
    if (fault_guard_watches(stream->device, stream->inode) && fstat(stream->fd, &st) == 0 &&
        st.st_size < stream->opened_size)
        return stream_file_cut;
    return 0;
}

uint16_t stream_write(const void* buffer, uint16_t item_size, uint16_t count, Stream* stream) {
    if (stream->reading || stream->failed) return 0;
    uint16_t allowed = host_disk_take(item_size, count);
    const uint8_t* from = static_cast<const uint8_t*>(buffer);
    for (uint32_t left = (uint32_t)item_size * allowed; left > 0;) {
        if (stream->fill == write_buffer_bytes && !flush(stream)) return 0;
        uint32_t here = std::min(left, write_buffer_bytes - stream->fill);
        std::memcpy(stream->buffer.get() + stream->fill, from, here);
        stream->fill += here, from += here, left -= here;
    }
    return allowed;
}

uint8_t* stream_room(Stream* stream, uint16_t needed, uint16_t* room) {
    if (stream->reading || stream->failed) return nullptr;
    if (needed > write_buffer_bytes - stream->fill && !flush(stream)) return nullptr;
    uint32_t left = write_buffer_bytes - stream->fill;
    *room = left > UINT16_MAX ? UINT16_MAX : (uint16_t)left;
    return stream->buffer.get() + stream->fill;
}

uint16_t stream_commit(Stream* stream, uint16_t length) {
    if (stream->reading || stream->failed) return 0;
    uint16_t allowed = host_disk_take(1, length);
    stream->fill += allowed;
    return allowed;
}

namespace {

// The read position that a seek names: -1 when it lies before the start or past 32 bits.
int64_t read_target(Stream* stream, int32_t offset, int16_t origin) {
    int64_t base = 0;
    struct stat st;
    if (origin == 1) {
        base = stream->position;
    } else if (origin == 2) {
        if (!ready(stream) || fstat(stream->fd, &st) != 0) return -1;
        base = st.st_size;
    }
    int64_t target = base + offset;
    return target < 0 || target > INT32_MAX ? -1 : target;
}

}  // namespace

int16_t stream_seek(Stream* stream, int32_t offset, int16_t origin) {
    if (origin < 0 || origin > 2) return -1;
    if (stream->reading) {
        int64_t target = read_target(stream, offset, origin);
        if (target < 0) return -1;
        stream->position = (int32_t)target;
        return 0;
    }
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
    if (!flush(stream)) return -1;
    return lseek(stream->fd, offset, whence) >= 0 ? 0 : -1;
}

int32_t stream_tell(Stream* stream) {
    if (stream->reading) return stream->position;
    off_t at = lseek(stream->fd, 0, SEEK_CUR);
    if (at >= 0) at += stream->fill;
    return at >= 0 && at <= INT32_MAX ? (int32_t)at : -1;
}

int16_t stream_close(Stream* stream) { return close_stream(stream, true); }

void streams_close_all() {
    while (!open_streams.empty()) stream_close(open_streams.back());
}

int streams_open_count() { return (int)open_streams.size(); }

void streams_discard_all() {
    while (!open_streams.empty()) close_stream(open_streams.back(), false);
}
