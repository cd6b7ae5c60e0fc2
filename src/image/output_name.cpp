#include "image/output_name.h"

#include <string.h>

#include "driver/driver_state.h"
#include "shared/text.h"

// Where the name part of out_path begins: behind the last backslash, or behind a bare
// drive's two characters.
static char* name_part(void) {
    char* backslash = strrchr(driver.out_path, '\\');
    return backslash ? backslash + 1 : driver.out_path + 2;
}

// The number in decimal with at least two digits (the "%02d" of the name).
static void format_number(char* text, int16_t number) {
    char digits[8];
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

void output_name(int16_t number) {
    char* name = name_part();
    size_t capacity = (size_t)(driver.out_path + path_max - name);
    if (number < 0) {
        copy_text(name, capacity, driver.src_name);
    } else {
        char stem[7];
        copy_text(stem, sizeof stem, driver.src_name);
        char digits[8];
        format_number(digits, number);
        copy_text(name, capacity, stem);
        append_text(name, capacity, digits);
    }
    append_text(name, capacity, ".bmp");
}
