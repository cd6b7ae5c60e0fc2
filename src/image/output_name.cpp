#include "image/output_name.h"

#include <string.h>

#include "platform/files.h"
#include "shared/messages.h"
#include "shared/program_state.h"
#include "shared/text.h"

namespace {

// Where the name part of out_path begins: behind the last backslash, or behind a bare
// drive's two characters.
char* name_part(void) {
    char* backslash = strrchr(program.out_path, '\\');
    return backslash ? backslash + 1 : program.out_path + 2;
}

// The number in decimal with at least two digits (the "%02d" of the name).
void format_number(char* text, int16_t number) {
    char digits[8];  // the five digits of any 16-bit number, reversed
    int16_t length = 0;
    uint16_t value = (uint16_t)number;
    do {
        digits[length++] = (char)('0' + value % 10);
        value /= 10;
    } while (value > 0);
    if (length < 2) digits[length++] = '0';
    for (int16_t i = 0; i < length; ++i) text[i] = digits[length - 1 - i];
    text[length] = '\0';
}

// The name without ".bmp": 8 bytes of stem and 5 digits at most, and the terminator.
struct NameText {
    char text[16] = {};
};

NameText current_name_text(void) {
    NameText name;
    copy_text(name.text, sizeof name.text, output_names.stem);
    if (output_names.number >= 0) {
        char digits[8];
        format_number(digits, output_names.number);
        append_text(name.text, sizeof name.text, digits);
    }
    return name;
}

size_t stem_length(const WrittenRun& run) {
    size_t length = 0;
    while (length < sizeof run.stem && run.stem[length] != '\0') ++length;
    return length;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Compared as text, so that the name of a single-image archive such as CHARDA01.PAC meets
// the second image of CHARDATA.PAC.
bool run_holds(const WrittenRun& run, const NameText& name) {
    size_t length = stem_length(run);
    if (memcmp(name.text, run.stem, length) != 0) return false;
    const char* rest = name.text + length;
    if (run.first == whole_name) return rest[0] == '\0';
    if (!is_digit(rest[0]) || !is_digit(rest[1]) || rest[2] != '\0') return false;
    int16_t number = (int16_t)((rest[0] - '0') * 10 + (rest[1] - '0'));
    return number >= run.first && number <= run.last;
}

bool current_name_taken(void) {
    NameText name = current_name_text();
    for (int16_t i = 0; i < output_names.runs; ++i)
        if (run_holds(output_names.written[i], name)) return true;
    return output_names.overflowed && output_name_kept(program.out_path) == 1;
}

bool same_stem(const WrittenRun& run, const char* stem) {
    size_t length = strlen(stem);
    return length == stem_length(run) && memcmp(run.stem, stem, length) == 0;
}

// An image numbered one behind a run of its stem lengthens the run.
void record_current_name(void) {
    int16_t number = output_names.number;
    for (int16_t i = 0; number > 0 && i < output_names.runs; ++i) {
        WrittenRun& run = output_names.written[i];
        if (run.first != whole_name && run.last + 1 == number &&
            same_stem(run, output_names.stem)) {
            run.last = (uint8_t)number;
            return;
        }
    }
    if (output_names.runs == written_runs_max) {
        output_names.overflowed = true;
        output_name_keep(program.out_path);
        return;
    }
    WrittenRun& run = output_names.written[output_names.runs++];
    memcpy(run.stem, output_names.stem, strlen(output_names.stem));
    run.first = run.last = number < 0 ? (uint8_t)whole_name : (uint8_t)number;
}

// The console line of the archive lists the names its images took: " -> A00.bmp A01.bmp".
void note_rename(const char* old_name) {
    if (!output_names.renamed_in_line) print(" ->");
    output_names.renamed_in_line = true;
    print(" ");
    print_name(name_part());
    ErrorLine()
        .add(program.src_path)
        .add(": ")
        .add(old_name)
        .add(" is taken in this run; this image is saved as ")
        .add(name_part())
        .send();
}

}  // namespace

void output_name(int16_t number) {
    char* name = name_part();
    size_t capacity = (size_t)(program.out_path + path_max - name);
    if (number < 0) {
        copy_text(output_names.stem, sizeof output_names.stem, program.src_name);
        output_names.renamed_in_line = false;
    } else {
        char* stem = output_names.stem;  // six characters of the name and the terminator
        size_t kept = file_name_fit(program.src_name, strlen(program.src_name), 6);
        memcpy(stem, program.src_name, kept);
        stem[kept] = '\0';
    }
    file_name_as_text(output_names.stem);
    output_names.number = number;
    NameText text = current_name_text();
    copy_text(name, capacity, text.text);
    append_text(name, capacity, ".bmp");
}

void claim_output_name(void) {
    if (!current_name_taken()) {
        record_current_name();
        return;
    }
    char old_name[sizeof NameText::text + 4];  // the name and ".bmp"
    copy_text(old_name, sizeof old_name, name_part());
    // Numbers below 100 keep the name within 8 characters.
    for (int16_t number = 0; number < 100; ++number) {
        output_name(number);
        if (current_name_taken()) continue;
        record_current_name();
        note_rename(old_name);
        return;
    }
    // The message names the file the image wanted.
    char* name = name_part();
    copy_text(name, (size_t)(program.out_path + path_max - name), old_name);
    ErrorLine line;
    add_output_path(line);
    line.add(": cannot create: the names ").add(output_names.stem);
    line.add("00.bmp to ").add(output_names.stem).add("99.bmp are all taken in this run");
    line.send();
    abort_with(msg_cannot_create, status_failed);
}

void add_output_path(ErrorLine& line) {
    char* name = name_part();
    const char* path = program.out_path;
    // The default ".\" goes unsaid; the separator behind the folder is the host's '/'.
    bool current_dir = name == path + 2 && path[0] == '.' && path[1] == '\\';
    if (!current_dir && name > path) {
        bool separator = name[-1] == '\\';
        line.add_part(path, (size_t)(name - path) - (separator ? 1 : 0));
        if (separator) line.add("/");
    }
    line.add(name);
}
