#include "platform/posix/host_disk.h"

#include <cctype>

namespace {

HostDisk in_use;
std::set<std::string> kept_names;

bool is_separator(char c) { return c == '\\' || c == '/'; }

}  // namespace

void host_disk_use(const HostDisk& disk) {
    in_use = disk;
    kept_names.clear();
}

void host_disk_keep_name(const std::string& dos_path) { kept_names.insert(dos_path); }

bool host_disk_kept_name(const std::string& dos_path) { return kept_names.count(dos_path) > 0; }

const HostDisk& host_disk() { return in_use; }

bool host_path(const char* dos_path, std::string* out) {
    std::string base = in_use.current;
    const char* rest = dos_path;
    if (std::isalpha((unsigned char)dos_path[0]) && dos_path[1] == ':') {
        auto drive = in_use.drives.find((char)std::toupper((unsigned char)dos_path[0]));
        if (drive == in_use.drives.end()) return false;
        base = drive->second;
        rest = dos_path + 2;
    }
    std::string path;
    if (!base.empty() && !is_separator(rest[0])) path = base + "/";
    if (!base.empty() && is_separator(rest[0])) path = base;
    path += rest;
    for (char& c : path)
        if (c == '\\') c = '/';
    *out = path;
    return true;
}

uint16_t host_disk_take(uint16_t item_size, uint16_t count) {
    if (in_use.free_bytes < 0 || item_size == 0) return count;
    int64_t fit = in_use.free_bytes / item_size;
    uint16_t allowed = fit < count ? (uint16_t)fit : count;
    in_use.free_bytes -= (int64_t)allowed * item_size;
    return allowed;
}
