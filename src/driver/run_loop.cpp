#include "driver/run_loop.h"

#include <string.h>

#include "archive/layouts.h"
#include "image/output_name.h"
#include "platform/console.h"
#include "platform/files.h"
#include "shared/exit.h"
#include "shared/messages.h"
#include "shared/text.h"

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

// Copies the length bytes at source, cut to fit capacity, with a terminator.
void copy_part(char* destination, size_t capacity, const char* source, size_t length) {
    size_t kept = length < capacity - 1 ? length : capacity - 1;
    memcpy(destination, source, kept);
    destination[kept] = '\0';
}

const char* skip_blanks(const char* path) {
    while (*path == ' ') ++path;
    return path;
}

size_t drive_length(const char* path) { return (path[0] != '\0' && path[1] == ':') ? 2 : 0; }

// The text behind the last separator, or behind the drive when there is none.
const char* final_component(const char* path) {
    path = skip_blanks(path);
    const char* component = path + drive_length(path);
    for (const char* p = component; *p; ++p)
        if (is_separator(*p)) component = p + 1;
    return component;
}

// The note starts at the second tab stop for every name of up to 12 characters.
void print_unsupported_note(void) {
    if (strlen(program.src_name) + strlen(program.src_ext) < 8) print("\t");
    print(msg_unsupported);
}

// A file passed over (a match gone between the listing and its use, a file of a list that
// cannot be opened) gets the not-found note on its line: the message without the line
// feed that would end the line.
void pass_over(const char* path, const char* problem) {
    ErrorLine().add(path).add(problem).send();
    if (strlen(program.src_name) + strlen(program.src_ext) < 8) print("\t");
    print("\t");
    print(msg_no_input + 1);
    print("\n");
}

// "P08*" stops at the dot, as DOS has it, and so matches no "P0848.PAC": said when the
// pattern with ".*" behind it would.
bool stops_at_the_dot(const char* pattern) {
    const char* name = final_component(pattern);
    if (!strchr(name, '*') || strchr(name, '.')) return false;
    char* widened = driver.match_path;
    copy_text(widened, path_max, pattern);
    if (append_text(widened, path_max, ".*") >= path_max) return false;
    return find_first(widened, find_attr_hidden_system, &driver.find) == 0;
}

void report_unmatched(const char* pattern) {
    ErrorLine line;
    line.add("no file matches '").add(pattern).add("'");
    if (sys_inputs_from_shell() && stops_at_the_dot(pattern))
        line.add(": a '*' stops at the dot, try '").add(pattern).add(".*'");
    line.send();
}

}  // namespace

const char* path_extension(const char* path) {
    const char* dot = strrchr(final_component(path), '.');
    return dot ? dot : "";
}

void split_path(const char* path) {
    path = skip_blanks(path);
    size_t drive = drive_length(path);
    copy_part(program.src_drive, sizeof program.src_drive, path, drive);

    const char* directory = path + drive;
    const char* name = final_component(path);
    copy_part(program.src_dir, sizeof program.src_dir, directory, (size_t)(name - directory));

    const char* dot = strrchr(name, '.');
    const char* extension = dot ? dot : name + strlen(name);
    size_t base = (size_t)(extension - name);
    copy_part(program.src_name, sizeof program.src_name, name,
              file_name_fit(name, base, sizeof program.src_name - 1));
    copy_part(program.src_ext, sizeof program.src_ext, extension, strlen(extension));
}

void process_file(const char* path, bool listed) {
    split_path(path);
    program.src_path = path;
    print_name(program.src_name);
    print_name(program.src_ext);
    output_name(-1);

    int32_t size = 0;
    if (file_size(path, &size) != 0) {
        if (!listed && !driver.file_list) fail_with(msg_no_input, path, "cannot open");
        pass_over(path, listed ? ": gone before its turn; passed over" : ": cannot open");
        if (!listed) driver.input_failed = true;
        return;
    }
    // The whole extension counts, so that a longer one such as ".PACX" is no archive.
    bool recognised =
        equal_ignoring_case(path_extension(path), ".pac") && identify_archive(path, size) == 1;
    if (!recognised) print_unsupported_note();
    print("\n");
    if (!recognised && !listed && sys_inputs_from_shell()) {
        ErrorLine().add(path).add(": not an archive of this game").send();
        driver.input_failed = true;
    }
}

void process_pattern(const char* pattern) {
    split_path(pattern);
    FindRecord& find = driver.find;
    int16_t found = find_first(pattern, find_attr_hidden_system, &find);
    if (found != 0) {
        report_unmatched(pattern);
        driver.input_failed = true;
        return;
    }
    for (; found == 0; found = find_next(&find)) {
        char* path = driver.match_path;
        copy_text(path, path_max, program.src_drive);
        append_text(path, path_max, program.src_dir);
        // A shortened path would name another file, or none.
        if (append_text(path, path_max, find.name) >= path_max)
            fail_with(msg_no_input, path, "path too long");
        process_file(path, true);
    }
}
