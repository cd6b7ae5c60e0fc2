#include "stream/ef_stream.h"

#include <string.h>

#include "shared/exit.h"
#include "shared/messages.h"

namespace {

// Exactly 8 bytes: the name and two zero bytes.
const char ems_handle_name[8] = {'E', 'F', '_', 'T', 'M', 'P', 0, 0};

// The first call of a run probes; from then on the exit frees what the run left held.
void probe(void) {
    if (stream_state.ems_state != ems_unprobed) return;
    stream_state.ems_state = emm_detect() ? ems_idle : ems_absent;
    exit_hook_add(ef_release);
}

bool is_held(Stream* stream) {
    return stream_state.ems_state == ems_holding && stream == stream_state.ems_stream;
}

// Copies the whole file into the handle; false when the copy cannot be made in full.
bool load_into_ems(const char* path, EmsHandle handle, int32_t size) {
    int16_t dos_handle = dos_open_read(path);
    if (dos_handle < 0) return false;
    int32_t copied = emm_load_file(dos_handle, handle, 0, size);
    dos_close(dos_handle);
    return copied == size;
}

// A read that came short other than at the end of the file, or bytes of the held copy that
// are no longer the file's, end the run: an image made of them must not be written.
void end_on_error(int16_t error) {
    if (error == 0) return;
    fail_with(msg_no_input, program.src_path ? program.src_path : "input",
              error == stream_file_cut ? "the archive changed during the run" : "read error");
}

// Asked of the held copy after its bytes were read, and before any stream is closed, so
// that an output made of lent bytes never takes its name.
void check_held(void) {
    if (stream_state.ems_state == ems_holding) end_on_error(stream_error(stream_state.ems_stream));
}

}  // namespace

Stream* ef_open(const char* path, const char* mode) {
    probe();
    if (strcmp(mode, "rb-") != 0) return stream_open(path, mode);
    if (stream_state.ems_state != ems_idle) return stream_open(path, "rb");

    int32_t size = 0;
    if (file_size(path, &size) != 0) return stream_open(path, "rb");
    EmsHandle handle = emm_alloc(size);
    if (handle == 0) return stream_open(path, "rb");
    emm_name_handle(handle, ems_handle_name);
    // A failed copy would serve whatever the pages hold: fall back to the file instead.
    if (!load_into_ems(path, handle, size)) {
        emm_release(handle);
        return stream_open(path, "rb");
    }
    Stream* stream = stream_open(path, "rb");
    if (!stream) {
        emm_release(handle);
        return nullptr;
    }
    stream_state.ems_state = ems_holding;
    stream_state.ems_handle = handle;
    stream_state.ems_file_size = size;
    stream_state.ems_file_pos = 0;
    stream_state.ems_stream = stream;
    return stream;
}

uint16_t ef_read(void* buffer, uint16_t item_size, uint16_t count, Stream* stream) {
    if (!is_held(stream)) {
        uint16_t items = stream_read(buffer, item_size, count, stream);
        if (items < count) end_on_error(stream_error(stream));
        return items;
    }
    if (item_size == 0) return 0;
    uint32_t wanted = (uint32_t)item_size * count;
    int32_t left = stream_state.ems_file_size - stream_state.ems_file_pos;
    uint16_t items;
    if (left >= 0 && wanted <= (uint32_t)left)
        items = count;
    else
        items = left > 0 ? (uint16_t)((uint32_t)left / item_size) : 0;
    int32_t bytes = (int32_t)item_size * items;
    if (bytes > 0) emm_copy_out(stream_state.ems_handle, stream_state.ems_file_pos, buffer, bytes);
    stream_state.ems_file_pos += bytes;
    check_held();
    return items;
}

const uint8_t* ef_lend(Stream* stream, int32_t length) {
    if (!is_held(stream) || length < 0 ||
        stream_state.ems_file_size - stream_state.ems_file_pos < length)
        return nullptr;
    const void* bytes = emm_lend(stream_state.ems_handle, stream_state.ems_file_pos, length);
    if (bytes) stream_state.ems_file_pos += length;
    return static_cast<const uint8_t*>(bytes);
}

int16_t ef_seek(Stream* stream, int32_t offset, int16_t origin) {
    if (!is_held(stream)) return stream_seek(stream, offset, origin);
    int32_t base;
    if (origin == 0)
        base = 0;
    else if (origin == 1)
        base = stream_state.ems_file_pos;
    else if (origin == 2)
        base = stream_state.ems_file_size;
    else
        return -1;
    // Positions stay within 32 bits: a sum that would wrap is refused like a negative one.
    if ((offset > 0 && base > INT32_MAX - offset) || base + offset < 0) return -1;
    stream_state.ems_file_pos = base + offset;
    return 0;
}

int16_t ef_seek_sum(Stream* stream, int32_t base, int32_t offset) {
    bool beyond = base < 0 || offset > INT32_MAX - base;
    return ef_seek(stream, beyond ? INT32_MAX : base + offset, 0);
}

int32_t ef_tell(Stream* stream) {
    return is_held(stream) ? stream_state.ems_file_pos : stream_tell(stream);
}

int16_t ef_close(Stream* stream) {
    check_held();
    if (is_held(stream)) {
        stream_state.ems_state = ems_idle;
        stream_state.ems_stream = nullptr;
        emm_release(stream_state.ems_handle);
    }
    return stream_close(stream);
}

void ef_release(void) {
    probe();
    if (stream_state.ems_state != ems_idle && stream_state.ems_state != ems_holding) return;
    EmsHandle handle = emm_find_named(ems_handle_name);
    if (handle != 0) emm_release(handle);
}
