#include "driver/paclook_main.h"

#include <string.h>

#include "display/detect.h"
#include "display/display_state.h"
#include "driver/run_loop.h"
#include "image/output_name.h"
#include "platform/console.h"
#include "shared/exit.h"
#include "shared/messages.h"
#include "shared/program_state.h"
#include "shared/text.h"
#include "stream/ef_stream.h"

namespace {

bool is_option(const char* argument) {
    if (argument[0] == '-') return true;
    if (argument[0] != '/') return false;
    int16_t limit = sys_slash_option_max_length();
    return limit == 0 || strlen(argument) <= (size_t)limit;
}

[[noreturn]] void refuse_command_line(const char* problem, const char* detail = "") {
    ErrorLine().add(problem).add(detail).send();
    abort_with(msg_usage, status_usage);
}

// The second character alone decides; a lone "-" and any other letter are refused.
void apply_option(const char* argument) {
    switch (argument[1]) {
    case 'k':
    case 'K': program.wait_key = 0; break;
    case 'b':
    case 'B': program.beep_on_wait = 0; break;
    case 'c':
    case 'C': program.display_mode = display_none; break;
    default: refuse_command_line("unknown option ", argument);
    }
}

bool has_wildcard(const char* name) { return strchr(name, '*') || strchr(name, '?'); }

[[noreturn]] void reject_output_dir(const char* argument, const char* problem) {
    fail_with(msg_no_out_dir, argument, problem);
}

// Only an existing directory (or, as DOS reports it, a file) of that name passes.
bool directory_exists(const char* path) {
    return path[0] != '\0' && find_first(path, find_attr_directory, &driver.find) == 0;
}

bool names_file(const char* path) {
    return find_first(path, find_attr_hidden_system, &driver.find) == 0;
}

// A folder and nothing else: the search for directories reports files as well, so a name
// that the search for files finds is none.
bool names_folder(const char* argument) {
    char* path = driver.match_path;
    size_t length = copy_text(path, path_max, argument);
    if (length >= path_max || has_wildcard(path)) return false;
    if (length > 0 && (path[length - 1] == '\\' || path[length - 1] == '/')) path[--length] = '\0';
    if (length == 0 || path[length - 1] == ':') return false;
    return directory_exists(path) && !names_file(path);
}

// A bare drive "B:" stays as it is; anything else must name an existing directory and gets
// one backslash behind it. A rejected directory ends the run.
void settle_output_dir(const char* argument) {
    char* prefix = program.out_path;
    size_t length = strlen(argument);
    // The prefix, its backslash and the longest output name must fit behind one another.
    if (length + 1 + out_name_max + 1 > path_max)
        reject_output_dir(argument, "output folder name too long");
    copy_text(prefix, path_max, argument);

    if (length > 0 && prefix[length - 1] == ':') {
        if (length != 2) reject_output_dir(argument, "output folder not found");
        return;
    }
    if (length > 0 && (prefix[length - 1] == '\\' || prefix[length - 1] == '/'))
        prefix[--length] = '\0';
    bool drive_root = length > 0 && prefix[length - 1] == ':';
    if (!drive_root && !directory_exists(prefix))
        reject_output_dir(argument, "output folder not found");
    // A pattern left unquoted that matched two files makes the second the output folder.
    if (!drive_root && sys_inputs_from_shell() && names_file(prefix))
        program.out_dir_note =
            ": the output folder is a file; to convert both files, name a folder behind "
            "them or quote the pattern, as in paclook -c '*.PAC' out";
    append_text(prefix, path_max, "\\");
}

void process_input(const char* name) {
    if (has_wildcard(name))
        process_pattern(name);
    else
        process_file(name);
}

}  // namespace

void reset_program_state(void) {
    program = ProgramState{};
    driver = DriverState{};
    stream_state = StreamState{};
    display = DisplayState{};
    output_names = OutputNames{};
    exit_hooks = ExitHooks{};
}

void paclook_main(int argc, char** argv) {
    reset_program_state();
    ef_release();
    print(msg_banner);
    print("\n");
    if (argc < 2) refuse_command_line("no input file given");

    int next = 1;
    if (is_option(argv[1])) {
        apply_option(argv[1]);
        ++next;
    }
    if (next >= argc) refuse_command_line("no input file given");

    // FILE [OUTDIR], or on the host FILE... OUTDIR: what a shell makes of a pattern that
    // was not quoted ends in a file, which is refused rather than half converted.
    int inputs_end = next + 1;
    int out_dir = next + 1 < argc ? next + 1 : 0;
    if (argc - next > 2 && sys_file_list_allowed()) {
        if (!names_folder(argv[argc - 1]))
            refuse_command_line("too many arguments: quote the pattern, as in '*.PAC'");
        inputs_end = argc - 1;
        out_dir = argc - 1;
        driver.file_list = true;
    }

    if (program.display_mode != display_none) program.display_mode = display_detect();
    if (program.display_mode == display_none) {
        program.wait_key = 0;
        program.convert_only = 1;
    }

    if (out_dir)
        settle_output_dir(argv[out_dir]);
    else
        copy_text(program.out_path, path_max, ".\\");

    for (int i = next; i < inputs_end; ++i) process_input(argv[i]);
    abort_with(nullptr, driver.input_failed ? status_failed : status_done);
}
