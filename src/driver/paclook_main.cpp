#include "driver/paclook_main.h"

#include <string.h>

#include "archive/ef_stream.h"
#include "display/detect.h"
#include "display/display_state.h"
#include "driver/abort_with.h"
#include "driver/driver_state.h"
#include "driver/messages.h"
#include "driver/output_dir.h"
#include "driver/program_state.h"
#include "driver/run_loop.h"
#include "platform/console.h"
#include "shared/text.h"

namespace {

bool is_option(const char* argument) {
    if (argument[0] == '-') return true;
    if (argument[0] != '/') return false;
    int16_t limit = sys_slash_option_max_length();
    return limit == 0 || strlen(argument) <= (size_t)limit;
}

// The second character alone decides; a lone "-" and any other letter are refused.
void apply_option(const char* argument) {
    switch (argument[1]) {
    case 'k': case 'K': driver.wait_key = 0; break;
    case 'b': case 'B': driver.beep_on_wait = 0; break;
    case 'c': case 'C': display.display_mode = 0; break;
    default: abort_with(msg_usage);
    }
}

bool has_wildcard(const char* name) { return strchr(name, '*') || strchr(name, '?'); }

}  // namespace

void paclook_main(int argc, char** argv) {
    reset_program_state();
    ef_release();
    print(msg_banner);
    print("\n");
    if (argc < 2) abort_with(msg_usage);

    int next = 1;
    if (is_option(argv[1])) {
        apply_option(argv[1]);
        ++next;
    }
    if (next >= argc) abort_with(msg_usage);

    if (display.display_mode != 0) display.display_mode = display_detect();
    if (display.display_mode == 0) {
        driver.wait_key = 0;
        driver.convert_only = 1;
    }

    if (next + 1 < argc)
        settle_output_dir(argv[next + 1]);
    else
        copy_text(driver.out_path, path_max, ".\\");

    const char* name = argv[next];
    if (has_wildcard(name))
        process_pattern(name);
    else
        process_file(name);
    abort_with(nullptr);
}
