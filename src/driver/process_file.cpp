#include "archive/identify_archive.h"
#include "driver/abort_with.h"
#include "driver/driver_state.h"
#include "driver/messages.h"
#include "driver/run_loop.h"
#include "driver/split_path.h"
#include "image/output_name.h"
#include "platform/files.h"
#include "shared/text.h"

#include <string.h>

// The note starts at the second tab stop for every name of up to 12 characters.
static void print_unsupported_note(void) {
    if (strlen(driver.src_name) + strlen(driver.src_ext) < 8) print("\t");
    print(msg_unsupported);
}

int16_t process_file(const char* path) {
    split_path(path);
    print(driver.src_name);
    print(driver.src_ext);
    output_name(-1);

    int32_t size = 0;
    if (file_size(path, &size) != 0) abort_with(msg_no_input);
    // The whole extension counts, so that a longer one such as ".PACX" is no archive.
    bool recognised = equal_ignoring_case(path_extension(path), ".pac") &&
                      identify_archive(path, size) == 1;
    if (!recognised) print_unsupported_note();
    print("\n");
    return 0;
}
