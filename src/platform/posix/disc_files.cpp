#include "platform/posix/disc_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>

#include "platform/console.h"
#include "platform/disc/disc_image.h"
#include "platform/posix/descriptor_io.h"
#include "platform/posix/dos_wildcard.h"
#include "platform/posix/host_disk.h"

namespace {

struct Route {
    std::string image;   // the host path of the image
    std::string inside;  // the path on the disc, "" for its root
};

bool image_route(const std::string& host, const std::string& image, Route* out) {
    out->image = image;
    out->inside = host.substr(image.size() + 1);
    while (!out->inside.empty() && out->inside.back() == '/') out->inside.pop_back();
    return true;
}

// The image last read, kept while it stays the same file.
struct Held {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    std::unique_ptr<DiscImage> disc;
    unsigned generation = 0;  // told apart from the image held before it
};
Held held;

// Where a file stands in the path: the image, and what follows it. Its callers have found
// no file at the path itself.
bool route(const std::string& host, Route* out) {
    // The image held is checked as it is used (disc_at): no need to look for it again.
    if (held.disc && host.size() > held.path.size() + 1 && host[held.path.size()] == '/' &&
        host.compare(0, held.path.size(), held.path) == 0)
        return image_route(host, held.path, out);
    struct stat st;
    for (size_t slash = host.find('/', 1); slash != host.npos; slash = host.find('/', slash + 1)) {
        if (stat(host.substr(0, slash).c_str(), &st) != 0) return false;
        if (S_ISREG(st.st_mode)) return image_route(host, host.substr(0, slash), out);
    }
    return false;
}

bool same_file(const Held& h, const std::string& path, const struct stat& st) {
    return h.disc && h.path == path && h.device == st.st_dev && h.inode == st.st_ino &&
           h.size == st.st_size && h.modified.tv_sec == st.st_mtim.tv_sec &&
           h.modified.tv_nsec == st.st_mtim.tv_nsec;
}

// The disc at path, read now unless it is the one held; null when it is broken, which
// `tell` has reported.
const DiscImage* disc_at(const std::string& path, bool tell) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    if (same_file(held, path, st)) return held.disc.get();
    std::unique_ptr<DiscImage> disc(new DiscImage);
    std::string wrong = disc->open(path);
    if (!wrong.empty()) {
        if (tell)
            console_report(("paclook: " + path + ": not a readable disc image: " + wrong).c_str());
        return nullptr;
    }
    held = Held{path,       st.st_dev,       st.st_ino,          st.st_size,
                st.st_mtim, std::move(disc), held.generation + 1};
    return held.disc.get();
}

// The file last gathered, kept open so that the copy into expanded memory and the stream
// that follows it read it from one gathering.
struct Gathered {
    unsigned generation = 0;
    std::string inside;
    int fd = -1;
} gathered;

// A file without a name: in shared memory where the host has it, else in /tmp.
int anonymous_file() {
    for (const char* folder : {"/dev/shm", "/tmp"}) {
        std::string name = std::string(folder) + "/paclook-disc-XXXXXX";
        int fd = mkstemp(&name[0]);
        if (fd < 0) continue;
        unlink(name.c_str());
        return fd;
    }
    return -1;
}

// The file's bytes straight into the pages of a file without a name.
int gather(const DiscImage& disc, const DiscEntry& entry) {
    int fd = anonymous_file();
    if (fd < 0) return -1;
    void* pages = MAP_FAILED;
    if (entry.bytes > 0 && ftruncate(fd, entry.bytes) == 0)
        pages = mmap(nullptr, entry.bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (entry.bytes > 0 && pages == MAP_FAILED) {
        close(fd);
        return -1;
    }
    std::string wrong = entry.bytes ? disc.read_file(entry, static_cast<uint8_t*>(pages)) : "";
    if (entry.bytes > 0) munmap(pages, entry.bytes);
    if (!wrong.empty()) {
        console_report(("paclook: " + wrong).c_str());
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool disc_folder(const std::string& host, std::vector<DiscName>* entries) {
    Route r;
    struct stat st;
    if (stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        r.image = host;  // the image itself: its root
    } else if (!route(host, &r)) {
        return false;
    }
    const DiscImage* disc = disc_at(r.image, true);
    const DiscDirectory* d = disc ? disc->directory(r.inside) : nullptr;
    if (!d) return false;
    entries->clear();
    for (const DiscEntry& e : d->entries) entries->push_back({e.name, e.directory});
    return true;
}

bool disc_file_size(const std::string& host, uint64_t* bytes) {
    Route r;
    const DiscImage* disc = route(host, &r) ? disc_at(r.image, true) : nullptr;
    const DiscEntry* e = disc ? disc->find(r.inside, nullptr) : nullptr;
    if (!e || e->directory) return false;
    *bytes = e->bytes;
    return true;
}

int disc_open_file(const std::string& host) {
    Route r;
    const DiscImage* disc = route(host, &r) ? disc_at(r.image, true) : nullptr;
    const DiscEntry* e = disc ? disc->find(r.inside, nullptr) : nullptr;
    if (!e || e->directory) return -1;
    if (gathered.fd < 0 || gathered.generation != held.generation || gathered.inside != r.inside) {
        if (gathered.fd >= 0) close(gathered.fd);
        gathered = Gathered{held.generation, r.inside, gather(*disc, *e)};
        if (gathered.fd < 0) return -1;
    }
    int fd = dup(gathered.fd);
    if (fd >= 0 && lseek(fd, 0, SEEK_SET) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

namespace {

// DOS handles on disc files: a descriptor of /dev/null stands for each, so that the number
// is the program's own while it is open.
struct DiscHandle {
    unsigned generation;
    DiscEntry entry;
    uint32_t position = 0;
};
std::map<int, DiscHandle> handles;

}  // namespace

int disc_handle_open(const std::string& host) {
    Route r;
    const DiscImage* disc = route(host, &r) ? disc_at(r.image, true) : nullptr;
    const DiscEntry* e = disc ? disc->find(r.inside, nullptr) : nullptr;
    if (!e || e->directory) return -1;
    int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) handles[fd] = DiscHandle{held.generation, *e};
    return fd;
}

bool disc_handle(int fd) { return handles.count(fd) != 0; }

int64_t disc_handle_read(int fd, void* out, uint32_t length) {
    auto h = handles.find(fd);
    if (h == handles.end() || h->second.generation != held.generation) return -1;
    DiscHandle& d = h->second;
    uint32_t here = std::min(length, d.entry.bytes - d.position);
    std::string wrong =
        here ? held.disc->read_range(d.entry, d.position, here, static_cast<uint8_t*>(out)) : "";
    if (!wrong.empty()) {
        console_report(("paclook: " + wrong).c_str());
        return -1;
    }
    d.position += here;
    return here;
}

void disc_handle_close(int fd) { handles.erase(fd); }

namespace {

bool is_option(const std::string& word) {
    if (!word.empty() && word[0] == '-') return true;
    int16_t limit = sys_slash_option_max_length();
    return !word.empty() && word[0] == '/' && (limit == 0 || word.size() <= (size_t)limit);
}

}  // namespace

bool disc_archives(const std::string& shown, const std::string& host,
                   std::vector<std::string>* out) {
    struct stat st;
    if (!disc_image_name(host) || stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const std::string& argument = shown;
    const DiscImage* disc = disc_at(host, false);
    size_t before = out->size();
    for (const DiscDirectory& d : disc ? disc->tree().directories : std::vector<DiscDirectory>{}) {
        std::vector<std::string> names;
        for (const DiscEntry& e : d.entries)
            if (!e.directory && dos_wildcard_match("*.PAC", e.name.c_str()))
                names.push_back(e.name);
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
            out->push_back(argument + "/" + (d.path.empty() ? "" : d.path + "/") + name);
    }
    if (out->size() == before) out->push_back(argument + "/*.PAC");
    return true;
}

std::vector<std::string> disc_arguments(const std::vector<std::string>& args) {
    size_t first = !args.empty() && is_option(args[0]) ? 1 : 0;
    size_t inputs = args.size() - first;
    size_t end = inputs >= 2 ? args.size() - 1 : args.size();  // FILE... OUTDIR, or FILE alone
    std::vector<std::string> out(args.begin(), args.begin() + (long)first);
    for (size_t i = first; i < end; ++i) {
        std::string host;
        if (!host_path(args[i].c_str(), &host) || !disc_archives(args[i], host, &out))
            out.push_back(args[i]);
    }
    if (end < args.size())
        out.push_back(args.back());
    else if (out.size() - first > 1)
        out.push_back(".");
    return out;
}
