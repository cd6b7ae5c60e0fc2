/*
 * Finds the bounds of the four parts as pointers into the caller's path, then copies them into the
 * buffers of the shared driver state.
 */
#include "driver/split_path.h"

#include <string.h>

#include "driver/driver_state.h"
#include "shared/text.h"

static bool is_separator(char c) { return c == '\\' || c == '/'; }

// Copies the length bytes at source, cut to fit capacity, with a terminator.
static void copy_part(char* destination, size_t capacity, const char* source, size_t length) {
    // The capacity must be at least 1: at 0 the unsigned capacity - 1 would wrap round.
    size_t kept = length < capacity - 1 ? length : capacity - 1;
    memcpy(destination, source, kept);
    destination[kept] = '\0';
}

static const char* skip_blanks(const char* path) {
    while (*path == ' ') ++path;
    return path;
}

static size_t drive_length(const char* path) {
    // Testing for an empty path first keeps path[1] from being read behind the terminator.
    return (path[0] != '\0' && path[1] == ':') ? 2 : 0;
}

// The text behind the last separator, or behind the drive when there is none.
static const char* final_component(const char* path) {
    path = skip_blanks(path);
    const char* component = path + drive_length(path);
    for (const char* p = component; *p; ++p)
        if (is_separator(*p)) component = p + 1;
    return component;
}

const char* path_extension(const char* path) {
    // Only the final component is searched, so the dot in "A.B\C" does not start an extension.
    const char* dot = strrchr(final_component(path), '.');
    return dot ? dot : "";
}

void split_path(const char* path) {
    path = skip_blanks(path);
    size_t drive = drive_length(path);
    copy_part(driver.src_drive, sizeof driver.src_drive, path, drive);

    const char* directory = path + drive;
    // "C:\A.B\X.Y.TIM" gives "C:", "\A.B\", "X.Y" and ".TIM".
    const char* name = final_component(path);
    copy_part(driver.src_dir, sizeof driver.src_dir, directory, (size_t)(name - directory));

    const char* dot = strrchr(name, '.');
    // Without a dot the extension starts at the terminator, so src_name takes the whole component
    // and src_ext is empty.
    const char* extension = dot ? dot : name + strlen(name);
    copy_part(driver.src_name, sizeof driver.src_name, name, (size_t)(extension - name));
    copy_part(driver.src_ext, sizeof driver.src_ext, extension, strlen(extension));
}
