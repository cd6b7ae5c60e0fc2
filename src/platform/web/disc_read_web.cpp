// A disc image chosen in the page stands in the module's file system with its size but no
// bytes (page.js marks its node with the browser's File); its sectors are read as slices of
// that File while the run sleeps (Asyncify). Any other file is read as on the host.
#include <emscripten.h>

#include "platform/disc/disc_read.h"

namespace {

EM_JS(int, page_sliced, (int fd), {
    const stream = FS.getStream(fd);
    return stream && stream.node.paclookFile ? 1 : 0;
});

// 1 when the bytes have been copied to out, 0 when the File cannot give them all (it was
// changed or removed since it was chosen).
EM_ASYNC_JS(int, page_slice, (int fd, uint8_t* out, double length, double at), {
    const file = FS.getStream(fd).node.paclookFile;
    try {
        const bytes = new Uint8Array(await file.slice(at, at + length).arrayBuffer());
        if (bytes.length < length) return 0;
        HEAPU8.set(bytes, out);
        return 1;
    } catch (e) {
        return 0;
    }
});

}  // namespace

bool disc_read_at(int fd, void* out, size_t length, uint64_t at) {
    if (!page_sliced(fd)) return disc_pread_all(fd, out, length, at);
    return page_slice(fd, static_cast<uint8_t*>(out), (double)length, (double)at) != 0;
}
