// The stream library over a host file system.
#include "platform/posix/streams_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/posix/file_opens.h"
#include "platform/posix/host_disk.h"
#include "platform/posix/or_on_no_memory.h"

// A read stream is the C library's; a written one is a file descriptor and a buffer of our
// own, which the writers fill in place (stream_room) and which goes out one write at a time.
struct Stream {
    FILE* file = nullptr;
    int fd = -1;
    std::unique_ptr<uint8_t[]> buffer;
    uint32_t fill = 0;
    bool failed = false;  // a write came short: nothing more is taken, the close reports it
    int pending = -1;     // the slot of its temporary name while it is replaced
};

namespace {

// The writers hand over one row at a time; a buffer of many rows saves system calls.
constexpr uint32_t write_buffer_bytes = 64 * 1024;

// Every stream still open, so that an exit can close them as a process exit would.
std::vector<Stream*> open_streams;

bool flush(Stream* s) {
    for (uint32_t done = 0; done < s->fill && !s->failed;) {
        ssize_t n = write(s->fd, s->buffer.get() + done, s->fill - done);
        if (n > 0)
            done += (uint32_t)n;
        else if (!(n < 0 && errno == EINTR))
            s->failed = true;
    }
    s->fill = 0;
    return !s->failed;
}

int16_t close_stream(Stream* stream, bool keep) {
    bool closed;
    if (stream->file) {
        closed = std::fclose(stream->file) == 0;
    } else {
        closed = flush(stream);
        closed = close(stream->fd) == 0 && closed;
    }
    bool ok = finish_output(stream->pending, closed && keep);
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
        if (std::strchr(mode, 'w')) {
            stream->buffer.reset(new uint8_t[write_buffer_bytes]);
            open_streams.reserve(open_streams.size() + 1);
            stream->fd = open_output(host, &stream->pending);
        } else {
            open_streams.reserve(open_streams.size() + 1);
            int fd = open_input(host);
            stream->file = fd >= 0 ? fdopen(fd, "rb") : nullptr;
            if (fd >= 0 && !stream->file) close(fd);
        }
        if (!stream->file && stream->fd < 0) return nullptr;
        open_streams.push_back(stream.get());
        return stream.release();
    });
}

uint16_t stream_read(void* buffer, uint16_t item_size, uint16_t count, Stream* stream) {
    if (!stream->file) return 0;
    return (uint16_t)std::fread(buffer, item_size, count, stream->file);
}

uint16_t stream_write(const void* buffer, uint16_t item_size, uint16_t count, Stream* stream) {
    if (stream->fd < 0 || stream->failed) return 0;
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
    if (stream->fd < 0 || stream->failed) return nullptr;
    if (needed > write_buffer_bytes - stream->fill && !flush(stream)) return nullptr;
    uint32_t left = write_buffer_bytes - stream->fill;
    *room = left > UINT16_MAX ? UINT16_MAX : (uint16_t)left;
    return stream->buffer.get() + stream->fill;
}

uint16_t stream_commit(Stream* stream, uint16_t length) {
    if (stream->fd < 0 || stream->failed) return 0;
    uint16_t allowed = host_disk_take(1, length);
    stream->fill += allowed;
    return allowed;
}

int16_t stream_seek(Stream* stream, int32_t offset, int16_t origin) {
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
    if (whence < 0) return -1;
    if (stream->file) return fseeko(stream->file, offset, whence) == 0 ? 0 : -1;
    if (!flush(stream)) return -1;
    return lseek(stream->fd, offset, whence) >= 0 ? 0 : -1;
}

int32_t stream_tell(Stream* stream) {
    off_t at = stream->file ? ftello(stream->file) : lseek(stream->fd, 0, SEEK_CUR);
    if (at >= 0 && !stream->file) at += stream->fill;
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
