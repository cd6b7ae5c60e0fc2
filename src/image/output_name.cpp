#include "image/output_name.h"

#include <string.h>

#include "platform/files.h"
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

}  // namespace

void output_name(int16_t number) {
    char* name = name_part();
    size_t capacity = (size_t)(program.out_path + path_max - name);
    if (number < 0) {
        copy_text(name, capacity, program.src_name);
    } else {
        char stem[7];  // six characters of the name and the terminator
        size_t kept = file_name_fit(program.src_name, strlen(program.src_name), sizeof stem - 1);
        memcpy(stem, program.src_name, kept);
        stem[kept] = '\0';
        char digits[8];  // five digits and the terminator
        format_number(digits, number);
        copy_text(name, capacity, stem);
        append_text(name, capacity, digits);
    }
    append_text(name, capacity, ".bmp");
}
