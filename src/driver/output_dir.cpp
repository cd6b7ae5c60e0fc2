#include "driver/output_dir.h"

#include <string.h>

#include "driver/abort_with.h"
#include "driver/driver_state.h"
#include "driver/messages.h"
#include "platform/files.h"
#include "shared/text.h"

static void reject(void) { abort_with(msg_no_out_dir); }

// Only an existing directory (or, as DOS reports it, a file) of that name passes.
static bool exists(const char* path) {
    return path[0] != '\0' && find_first(path, find_attr_directory, &driver.find) == 0;
}

void settle_output_dir(const char* argument) {
    char* prefix = driver.out_path;
    size_t length = strlen(argument);
    // The prefix, its backslash and the longest output name must fit behind one another.
    if (length + 1 + out_name_max + 1 > path_max) reject();
    copy_text(prefix, path_max, argument);

    if (length > 0 && prefix[length - 1] == ':') {
        if (length != 2) reject();
        return;
    }
    if (length > 0 && (prefix[length - 1] == '\\' || prefix[length - 1] == '/'))
        prefix[--length] = '\0';
    bool drive_root = length > 0 && prefix[length - 1] == ':';
    if (!drive_root && !exists(prefix)) reject();
    append_text(prefix, path_max, "\\");
}
