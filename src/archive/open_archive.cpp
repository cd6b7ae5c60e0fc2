#include "archive/open_archive.h"

#include "archive/ef_stream.h"
#include "driver/abort_with.h"
#include "driver/messages.h"

Stream* open_archive_or_abort(const char* path) {
    Stream* stream = ef_open(path, "rb-");
    if (!stream) abort_with(msg_no_input);
    return stream;
}
