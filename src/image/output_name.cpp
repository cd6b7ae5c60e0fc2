#include "image/output_name.h"

#include <string.h>

#include "platform/files.h"
#include "platform/pictures.h"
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

// The name without its extension: 8 bytes of stem, 5 digits, "-p" and 5 digits at most, and
// the terminator.
struct NameText {
    char text[24] = {};
};

// The name of palette k (0 the first) of the image named in output_names.
NameText palette_name_text(int32_t k) {
    NameText name;
    copy_text(name.text, sizeof name.text, output_names.stem);
    char digits[8];
    if (output_names.number >= 0) {
        format_number(digits, output_names.number);
        append_text(name.text, sizeof name.text, digits);
    }
    if (k > 0) {
        append_text(name.text, sizeof name.text, "-p");
        format_number(digits, (int16_t)k);
        append_text(name.text, sizeof name.text, digits[0] == '0' ? digits + 1 : digits);
    }
    return name;
}

NameText current_name_text(void) { return palette_name_text(output_names.palette); }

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

// Palette names are base "-p" k, k from 1 to count - 1 without leading zeros.
bool palette_run_holds(const PaletteRun& run, const NameText& name) {
    size_t length = strlen(run.base);
    if (memcmp(name.text, run.base, length) != 0) return false;
    const char* rest = name.text + length;
    if (rest[0] != '-' || rest[1] != 'p' || !is_digit(rest[2]) || rest[2] == '0') return false;
    int32_t k = 0;
    for (rest += 2; is_digit(*rest) && k < run.count; ++rest) k = k * 10 + (*rest - '0');
    return *rest == '\0' && k < run.count;
}

bool name_taken(const NameText& name) {
    for (int16_t i = 0; i < output_names.runs; ++i)
        if (run_holds(output_names.written[i], name)) return true;
    for (int16_t i = 0; i < output_names.palette_runs; ++i)
        if (palette_run_holds(output_names.palettes_written[i], name)) return true;
    return false;
}

// The name, or one of the image's palette names, is taken. Where the record is full, the
// platform answers for the names beyond it.
bool current_name_taken(void) {
    for (int32_t k = 0; k <= output_names.more_palettes; ++k)
        if (name_taken(palette_name_text(k))) return true;
    return output_names.overflowed && output_name_kept(program.out_path) == 1;
}

bool same_stem(const WrittenRun& run, const char* stem) {
    size_t length = strlen(stem);
    return length == stem_length(run) && memcmp(run.stem, stem, length) == 0;
}

// An image numbered one behind a run of its stem lengthens the run.
void record_name(void) {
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

// The name and the names of the image's other palettes.
void record_current_name(void) {
    record_name();
    if (output_names.more_palettes == 0) return;
    if (output_names.palette_runs == palette_runs_max) {
        output_names.overflowed = true;
        return;
    }
    PaletteRun& run = output_names.palettes_written[output_names.palette_runs++];
    copy_text(run.base, sizeof run.base, palette_name_text(0).text);
    run.count = output_names.more_palettes + 1;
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

// Writes the current name and its extension at name: false when they do not fit capacity.
bool name_current(char* name, size_t capacity) {
    size_t length = copy_text(name, capacity, current_name_text().text);
    return append_text(name, capacity, picture_extension()) < capacity && length < capacity;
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
    output_names.palette = 0;
    name_current(name, capacity);
}

void output_palette_name(int32_t k) {
    char* name = name_part();
    output_names.palette = k;
    if (!name_current(name, (size_t)(program.out_path + path_max - name))) {
        ErrorLine line;
        add_output_path(line);
        line.add(": cannot create: the name is too long").send();
        abort_with(msg_cannot_create, status_failed);
    }
}

void claim_output_name(void) {
    // The image's first palette claimed the names of them all.
    if (output_names.palette > 0) return;
    if (!current_name_taken()) {
        record_current_name();
        return;
    }
    char old_name[sizeof NameText::text + 4];  // the name and its extension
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
    line.add("00").add(picture_extension()).add(" to ").add(output_names.stem).add("99");
    line.add(picture_extension()).add(" are all taken in this run");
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
