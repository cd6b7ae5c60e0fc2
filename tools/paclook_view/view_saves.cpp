#include "paclook_view/view_saves.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

namespace view {

namespace {

bool is_image(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    for (char& c : ext) c = (char)std::tolower((unsigned char)c);
    return ext == ".bmp" || ext == ".png";
}

}  // namespace

SaveWatch::SaveWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

SaveWatch::~SaveWatch() {
    if (fd_ >= 0) close(fd_);
}

void SaveWatch::watch(const std::string& folder) {
    if (fd_ < 0) return;
    written();  // what the folder before saw is no longer of interest
    if (watch_ >= 0) inotify_rm_watch(fd_, watch_);
    watch_ = folder.empty() ? -1 : inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE);
}

std::vector<std::string> SaveWatch::written() {
    std::vector<std::string> names;
    if (fd_ < 0) return names;
    // The kernel queues the event at the close, so a file closed before this call is here.
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
        for (char* p = buffer; p < buffer + n;) {
            const inotify_event* event = reinterpret_cast<const inotify_event*>(p);
            if (event->wd == watch_ && event->len > 0 && is_image(event->name))
                names.push_back(event->name);
            p += sizeof(inotify_event) + event->len;
        }
    }
    return names;
}

}  // namespace view
