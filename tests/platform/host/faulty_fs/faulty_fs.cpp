// A FUSE file system of one read-only file, the bytes of a file elsewhere, whose reads go
// wrong past a byte: as a failing disk does (EIO), or as if the file were cut there the
// moment a read first reaches it (its size shrinks, reads past it find nothing).
//
//   faulty-fs SOURCE MOUNTPOINT eio N     reads that reach byte N fail with EIO
//   faulty-fs SOURCE MOUNTPOINT cut N     from the first read that reaches byte N on, the
//                                         file is N bytes long
//
// The file appears at the root under SOURCE's own name. The program goes to the background
// once mounted; fusermount3 -u MOUNTPOINT ends it.
#define FUSE_USE_VERSION 31
#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int source_fd = -1;
std::string file_name;  // with its leading '/'
off_t source_size = 0;
bool eio_mode = false;
off_t fault_from = 0;
std::atomic<bool> cut{false};

off_t file_size() { return cut ? fault_from : source_size; }

int get_attributes(const char* path, struct stat* st, fuse_file_info*) {
    std::memset(st, 0, sizeof *st);
    if (std::strcmp(path, "/") == 0) {
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
        return 0;
    }
    if (file_name != path) return -ENOENT;
    st->st_mode = S_IFREG | 0444;
    st->st_nlink = 1;
    st->st_size = file_size();
    return 0;
}

int read_directory(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
                   fuse_readdir_flags) {
    if (std::strcmp(path, "/") != 0) return -ENOENT;
    fill(buffer, ".", nullptr, 0, (fuse_fill_dir_flags)0);
    fill(buffer, "..", nullptr, 0, (fuse_fill_dir_flags)0);
    fill(buffer, file_name.c_str() + 1, nullptr, 0, (fuse_fill_dir_flags)0);
    return 0;
}

int open_file(const char* path, fuse_file_info* info) {
    if (file_name != path) return -ENOENT;
    if ((info->flags & O_ACCMODE) != O_RDONLY) return -EACCES;
    return 0;
}

int read_file(const char*, char* buffer, size_t size, off_t offset, fuse_file_info*) {
    if (offset + (off_t)size > fault_from) {
        if (eio_mode) return -EIO;
        cut = true;
    }
    off_t end = file_size();
    if (offset >= end) return 0;
    if (offset + (off_t)size > end) size = (size_t)(end - offset);
    ssize_t got = pread(source_fd, buffer, size, offset);
    return got < 0 ? -errno : (int)got;
}

void* start(fuse_conn_info*, fuse_config* config) {
    // Every size the program looks up is asked afresh.
    config->attr_timeout = 0;
    config->entry_timeout = 0;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 || (std::strcmp(argv[3], "eio") != 0 && std::strcmp(argv[3], "cut") != 0)) {
        std::fprintf(stderr, "usage: faulty-fs SOURCE MOUNTPOINT eio|cut N\n");
        return 2;
    }
    source_fd = open(argv[1], O_RDONLY);
    struct stat st;
    if (source_fd < 0 || fstat(source_fd, &st) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    source_size = st.st_size;
    const char* slash = std::strrchr(argv[1], '/');
    file_name = std::string("/") + (slash ? slash + 1 : argv[1]);
    eio_mode = std::strcmp(argv[3], "eio") == 0;
    fault_from = (off_t)std::strtoll(argv[4], nullptr, 10);

    fuse_operations operations = {};
    operations.getattr = get_attributes;
    operations.readdir = read_directory;
    operations.open = open_file;
    operations.read = read_file;
    operations.init = start;
    char* fuse_argv[] = {argv[0], argv[2], const_cast<char*>("-o"),
                         const_cast<char*>("ro,default_permissions"), nullptr};
    return fuse_main(4, fuse_argv, &operations, nullptr);
}
