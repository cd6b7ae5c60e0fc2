#include "platform/hosted/host_paths.h"

#include <cctype>

static HostPaths configured;

void host_paths_configure(const HostPaths& paths) { configured = paths; }

static bool is_separator(char c) { return c == '\\' || c == '/'; }

bool host_path(const char* dos_path, std::string* out) {
    std::string base = configured.current;
    const char* rest = dos_path;
    if (std::isalpha((unsigned char)dos_path[0]) && dos_path[1] == ':') {
        auto drive = configured.drives.find((char)std::toupper((unsigned char)dos_path[0]));
        if (drive == configured.drives.end()) return false;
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
