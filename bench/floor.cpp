// The least work a conversion of the corpus needs: every archive read whole, every BMP file
// written at its size in one write of bytes made up front. Nothing is converted, so paclook's
// time over this program's time is what its own work costs beyond the I/O.
//
//   paclook-floor [--map | --same] MANIFEST OUTDIR
//
// MANIFEST holds one line per file: "in PATH" for an archive, "out NAME BYTES" for a BMP
// file. With --map the archives are mapped and each page touched instead of read; the files
// are truncated in place, so that a run cut short leaves half files. With --same the floor
// gives paclook's guarantee at the least cost: every byte of each mapped archive is read,
// and every file is written without a name and linked under it once whole (one lstat of the
// name first, as a converter must look at what stands there), so that nothing half written
// ever carries a name.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Output {
    std::string name;
    size_t bytes;
};

struct Manifest {
    std::vector<std::string> inputs;
    std::vector<Output> outputs;
};

bool load(const char* path, Manifest* m) {
    std::ifstream file(path);
    if (!file) return false;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string kind, name;
        size_t bytes = 0;
        fields >> kind >> name;
        if (kind == "in")
            m->inputs.push_back(name);
        else if (kind == "out" && fields >> bytes)
            m->outputs.push_back({name, bytes});
        else if (!kind.empty())
            return false;
    }
    return true;
}

int fail(const std::string& what) {
    std::perror(what.c_str());
    return 1;
}

// Through one buffer of 256 KiB: every byte is read, and no page is faulted in for it twice.
constexpr size_t read_chunk = 256 * 1024;

bool read_whole(const std::string& path, char* buffer) {
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    ssize_t n;
    while ((n = read(fd, buffer, read_chunk)) > 0) {}
    close(fd);
    return n == 0;
}

// The file mapped whole, read-only: false when it cannot be; *size 0 for an empty file,
// which is not mapped.
bool map_file(const std::string& path, const uint8_t** bytes, size_t* size) {
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0) return close(fd), false;
    *size = (size_t)st.st_size;
    void* at = *size ? mmap(nullptr, *size, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
    close(fd);
    *bytes = static_cast<const uint8_t*>(at);
    return at != MAP_FAILED;
}

// Touches one byte of every page, as a reader of the whole mapping would fault them in.
bool map_whole(const std::string& path, unsigned* sum) {
    const uint8_t* bytes;
    size_t size;
    if (!map_file(path, &bytes, &size)) return false;
    const volatile uint8_t* touched = bytes;
    for (size_t i = 0; i < size; i += 4096) *sum += touched[i];
    if (size) munmap(const_cast<uint8_t*>(bytes), size);
    return true;
}

// Where the sum of the bytes read goes, so that the reads are not left out.
volatile uint64_t read_sum;

// Reads every byte of the mapping, as a converter of all its images does.
bool map_and_read_whole(const std::string& path, uint64_t* sum) {
    const uint8_t* bytes;
    size_t size;
    if (!map_file(path, &bytes, &size)) return false;
    uint64_t words = 0;
    for (size_t i = 0; i + 8 <= size; i += 8) {
        uint64_t w;
        std::memcpy(&w, bytes + i, 8);
        words += w;
    }
    *sum += words;
    if (size) munmap(const_cast<uint8_t*>(bytes), size);
    return true;
}

bool write_whole(const std::string& path, const char* bytes, size_t size) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    bool ok = write(fd, bytes, size) == (ssize_t)size;
    return close(fd) == 0 && ok;
}

// Written without a name, linked under it once whole.
bool write_whole_then_link(const std::string& dir, const std::string& path, const char* bytes,
                           size_t size) {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 || errno != ENOENT) return false;
    int fd = open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = write(fd, bytes, size) == (ssize_t)size &&
              linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0;
    return close(fd) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    bool map = argc == 4 && std::strcmp(argv[1], "--map") == 0;
    bool same = argc == 4 && std::strcmp(argv[1], "--same") == 0;
    bool option = map || same;
    if (argc != 3 + option) {
        std::fprintf(stderr, "usage: paclook-floor [--map | --same] MANIFEST OUTDIR\n");
        return 2;
    }
    Manifest m;
    if (!load(argv[1 + option], &m)) return fail(argv[1 + option]);
    std::string out_dir = argv[2 + option];

    size_t largest = 0;
    for (const Output& o : m.outputs) largest = o.bytes > largest ? o.bytes : largest;
    std::vector<char> output(largest, 'B');
    std::unique_ptr<char[]> input(new char[read_chunk]);
    unsigned sum = 0;
    uint64_t words = 0;

    for (const std::string& path : m.inputs) {
        bool read = same  ? map_and_read_whole(path, &words)
                    : map ? map_whole(path, &sum)
                          : read_whole(path, input.get());
        if (!read) return fail(path);
    }
    for (const Output& o : m.outputs) {
        std::string path = out_dir + "/" + o.name;
        bool written = same ? write_whole_then_link(out_dir, path, output.data(), o.bytes)
                            : write_whole(path, output.data(), o.bytes);
        if (!written) return fail(o.name);
    }
    read_sum = words;
    return 0;
}
