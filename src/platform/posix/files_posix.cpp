// The directory search, file status and DOS handles over a host file system.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/posix/descriptor_io.h"
#include "platform/posix/disc_files.h"
#include "platform/posix/dos_wildcard.h"
#include "platform/posix/file_opens.h"
#include "platform/posix/host_disk.h"
#include "platform/posix/or_on_no_memory.h"

namespace {

// One search at a time, as the program runs them: its sorted matches and a cursor.
std::vector<std::string> matches;

bool report(size_t index, FindRecord* record) {
    if (index >= matches.size()) return false;
    std::memcpy(record->state, &index, sizeof index);
    std::snprintf(record->name, sizeof record->name, "%s", matches[index].c_str());
    return true;
}

bool wanted(const std::string& directory, const char* name, uint8_t attributes) {
    struct stat st;
    if (stat((directory + "/" + name).c_str(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) return (attributes & find_attr_directory) != 0;
    return S_ISREG(st.st_mode);
}

// The program opens a match again through the DOS path it composes, where '\' separates
// directories and ':' ends a drive: such a name would reach another file, or none.
bool dos_could_name(const char* name) { return !std::strpbrk(name, "\\:"); }

void add_match(const std::string& name_pattern, const char* name, bool wanted) {
    if (std::strlen(name) >= find_name_max || !dos_could_name(name)) return;
    if (wanted && dos_wildcard_match(name_pattern.c_str(), name)) matches.push_back(name);
}

// A folder on a disc image, where the host has a file in the directory's place.
bool find_on_disc(const std::string& directory, const std::string& name_pattern,
                  uint8_t attributes) {
    std::vector<DiscName> entries;
    if (!disc_folder(directory, &entries)) return false;
    for (const DiscName& e : entries)
        add_match(name_pattern, e.name.c_str(),
                  !e.directory || (attributes & find_attr_directory) != 0);
    return true;
}

// The bytes of the UTF-8 character at the start of text, or 0 where no character starts.
size_t utf8_character(const char* text, size_t length) {
    const unsigned char* t = (const unsigned char*)text;
    size_t bytes = t[0] < 0x80                    ? 1
                   : t[0] >= 0xC2 && t[0] <= 0xDF ? 2
                   : t[0] >= 0xE0 && t[0] <= 0xEF ? 3
                   : t[0] >= 0xF0 && t[0] <= 0xF4 ? 4
                                                  : 0;
    if (bytes == 0 || bytes > length) return 0;
    // The second byte's range excludes overlong forms, surrogates and code points past U+10FFFF.
    unsigned char low = t[0] == 0xE0 ? 0xA0 : t[0] == 0xF0 ? 0x90 : 0x80;
    unsigned char high = t[0] == 0xED ? 0x9F : t[0] == 0xF4 ? 0x8F : 0xBF;
    if (bytes > 1 && (t[1] < low || t[1] > high)) return 0;
    for (size_t i = 2; i < bytes; ++i)
        if ((t[i] & 0xC0) != 0x80) return 0;
    return bytes;
}

// Where the character that holds byte at begins: at itself unless it continues a character
// that begins up to three bytes before.
size_t character_start(const char* name, size_t at) {
    for (size_t back = 1; back <= 3 && back <= at; ++back) {
        size_t bytes = utf8_character(name + at - back, back + 1 + 3);
        if (bytes > back) return at - back;
    }
    return at;
}

}  // namespace

int16_t find_first(const char* pattern, uint8_t attributes, FindRecord* record) {
    matches.clear();
    return or_on_no_memory<int16_t>(-1, [&]() -> int16_t {
        std::string path;
        if (!host_path(pattern, &path)) return -1;
        size_t slash = path.rfind('/');
        std::string directory = slash == std::string::npos ? "." : path.substr(0, slash);
        if (slash == 0) directory = "/";
        std::string name_pattern = slash == std::string::npos ? path : path.substr(slash + 1);
        if (name_pattern.empty()) return -1;

        DIR* dir = opendir(directory.c_str());
        if (!dir && (errno != ENOTDIR || !find_on_disc(directory, name_pattern, attributes)))
            return -1;
        std::unique_ptr<DIR, int (*)(DIR*)> closing(dir,
                                                    [](DIR* d) { return d ? closedir(d) : 0; });
        while (dirent* entry = dir ? readdir(dir) : nullptr) {
            const char* name = entry->d_name;
            if (host_disk().replace_outputs && is_temporary_output(name)) continue;
            if (dos_wildcard_match(name_pattern.c_str(), name))
                add_match(name_pattern, name, wanted(directory, name, attributes));
        }
        std::sort(matches.begin(), matches.end());
        return report(0, record) ? 0 : -1;
    });
}

int16_t find_next(FindRecord* record) {
    size_t index;
    std::memcpy(&index, record->state, sizeof index);
    return report(index + 1, record) ? 0 : -1;
}

int16_t file_size(const char* path, int32_t* size) {
    return or_on_no_memory<int16_t>(-1, [&]() -> int16_t {
        std::string host;
        struct stat st;
        uint64_t bytes;
        if (!host_path(path, &host)) return -1;
        if (stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            bytes = (uint64_t)st.st_size;
        else if (errno != ENOTDIR || !disc_file_size(host, &bytes))
            return -1;
        // Bit 31 set, the low bits kept: the size table still sees the low 16 bits, and a
        // negative size is never held in expanded memory.
        *size = bytes > INT32_MAX ? (int32_t)(uint32_t)(bytes | 0x80000000u) : (int32_t)bytes;
        return 0;
    });
}

int16_t dos_open_read(const char* path) {
    return or_on_no_memory<int16_t>(-1, [&]() -> int16_t {
        std::string host;
        if (!host_path(path, &host)) return -1;
        int fd = open_input(host);
        if (fd < 0) fd = disc_handle_open(host);
        if (fd < 0 || fd > INT16_MAX) {
            if (fd >= 0) close(fd);
            return -1;
        }
        return (int16_t)fd;
    });
}

int32_t dos_read(int16_t handle, void* buffer, uint16_t length) {
    if (disc_handle(handle)) return (int32_t)disc_handle_read(handle, buffer, length);
    return (int32_t)read_fully(handle, buffer, length);
}

void dos_close(int16_t handle) {
    disc_handle_close(handle);
    close(handle);
}

void output_name_keep(const char* path) {
    if (host_disk().keep_output_names)
        or_on_no_memory<bool>(false, [&] {
            host_disk_keep_name(path);
            return true;
        });
}

int16_t output_name_kept(const char* path) {
    if (host_disk().keep_output_names)
        return or_on_no_memory<int16_t>(1, [&] { return host_disk_kept_name(path) ? 1 : 0; });
    int32_t size = 0;
    return file_size(path, &size) == 0 ? 1 : 0;
}

size_t file_name_fit(const char* name, size_t length, size_t max) {
    if (length <= max) return length;
    if (host_disk().text_names) {
        size_t start = character_start(name, max);
        return utf8_character(name + start, length - start) > max - start ? start : max;
    }
    // Host names are UTF-8: a cut never leaves the start of a character behind.
    size_t keep = max;
    while (keep > 0 && ((unsigned char)name[keep] & 0xC0) == 0x80) --keep;
    return keep;
}

void file_name_as_text(char* stem) {
    if (!host_disk().text_names) return;
    for (size_t at = 0, left = std::strlen(stem); left > 0;) {
        size_t bytes = utf8_character(stem + at, left);
        if (bytes == 0) {
            stem[at] = '_';
            bytes = 1;
        }
        at += bytes;
        left -= bytes;
    }
}
