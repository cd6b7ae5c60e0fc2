// paclook-put: edited BMP and PNG images put back into the archive paclook took them from,
// at the places the program's own walk finds, the archive's size unchanged.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "archive_images.h"
#include "archive_output.h"
#include "image_names.h"
#include "paclook_version.h"
#include "picture_file.h"
#include "platform/host/terminal_posix.h"
#include "platform/posix/ems_pool.h"
#include "platform/posix/file_opens.h"
#include "platform/posix/host_disk.h"
#include "shared/program_state.h"
#include "tim_inverse.h"

namespace {

enum { status_done = 0, status_refused = 1, status_usage = 2 };

const char usage[] =
    "usage: paclook-put [--dry-run] [--palette] [-o OUT.PAC] ARCHIVE.PAC IMAGE...\n"
    "  IMAGE is a BMP or PNG named as paclook names the image's output (TITLE00.bmp,\n"
    "  TITLE00-p1.png for palette 1), or N=FILE for image N under any name.\n"
    "  --dry-run   tell what would change, write nothing\n"
    "  --palette   write an indexed image's changed palette into the TIM's CLUT\n"
    "  -o OUT.PAC  write the patched archive there; without it ARCHIVE.PAC is replaced\n"
    "  -h, --help  this text;  --version  the version\n"
    "Exit status: 0 done, 1 refused or failed, 2 a command line it cannot take.\n"
    "See paclook-put(1).\n";

struct Options {
    bool dry_run = false, write_palette = false;
    std::string out, archive;
    std::vector<std::string> images;
};

[[noreturn]] void refuse_usage(const std::string& problem) {
    std::fprintf(stderr, "paclook-put: %s\n%s", problem.c_str(), usage);
    std::exit(status_usage);
}

Options parse(int argc, char** argv) {
    Options o;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (options_end || a.empty() || a[0] != '-') {
            (o.archive.empty() ? o.archive : o.images.emplace_back()) = a;
        } else if (a == "--") {
            options_end = true;
        } else if (a == "--dry-run") {
            o.dry_run = true;
        } else if (a == "--palette") {
            o.write_palette = true;
        } else if (a == "-o" && i + 1 < argc && o.out.empty()) {
            o.out = argv[++i];
        } else {
            refuse_usage(a == "-o" ? "-o takes one OUT.PAC" : "unknown option " + a);
        }
    }
    if (o.archive.empty()) refuse_usage("no archive given");
    if (o.images.empty()) refuse_usage("no image given");
    return o;
}

void say(const std::string& who, const std::string& what) {
    std::fprintf(stderr, "paclook-put: %s: %s\n", who.c_str(), what.c_str());
}

// The archive's bytes and mode, from a regular file only.
bool read_archive(const std::string& path, std::vector<uint8_t>* bytes, unsigned* mode) {
    int fd = open_input(path);
    if (fd < 0) return false;
    struct stat st;
    bool read_all = fstat(fd, &st) == 0;
    if (read_all) {
        *mode = st.st_mode & 07777;
        bytes->resize((size_t)st.st_size);
    }
    for (size_t done = 0; read_all && done < bytes->size();) {
        ssize_t n = read(fd, bytes->data() + done, bytes->size() - done);
        read_all = n > 0;
        if (read_all) done += (size_t)n;
    }
    close(fd);
    return read_all;
}

struct Put {
    put::Placement where;
    put::PutResult result;
};

std::string found_refusal(const put::ArchiveImage& image) {
    if (image.found == 0)
        return "paclook passes image " + image.name +
               " over: its pixel mode or size is not one it converts";
    return "no TIM image lies at the place of " + image.name;
}

// Each file placed, read and turned into TIM bytes; refusals are kept with their file.
std::vector<Put> prepare(const Options& o, const std::vector<uint8_t>& archive,
                         const std::vector<put::ArchiveImage>& images) {
    std::vector<Put> puts;
    std::map<std::pair<int, int>, std::string> taken;
    for (const std::string& argument : o.images) {
        Put p{put::place_argument(argument, images), {}};
        std::string& refusal = p.result.refusal;
        refusal = p.where.refusal;
        if (refusal.empty() && images[p.where.image].found != 1)
            refusal = found_refusal(images[p.where.image]);
        std::pair<int, int> key{p.where.image, p.where.palette};
        if (refusal.empty() && taken.count(key))
            refusal =
                "goes to image " + images[p.where.image].name + ", as " + taken[key] + " does";
        put::Picture picture;
        if (refusal.empty()) refusal = put::read_picture(p.where.path, &picture);
        if (refusal.empty()) {
            taken[key] = p.where.label;
            p.result = put::put_picture(
                {&archive, &images[p.where.image], &picture, p.where.palette, o.write_palette});
        }
        puts.push_back(p);
    }
    return puts;
}

// The patches applied in turn; a byte that two files set differently refuses the second.
void apply(std::vector<Put>& puts, std::vector<uint8_t>* archive) {
    std::vector<int> owner(archive->size(), -1);
    std::vector<uint8_t> original = *archive;
    for (size_t i = 0; i < puts.size(); ++i) {
        put::PutResult& r = puts[i].result;
        for (const put::Patch& patch : r.patches)
            for (size_t k = 0; r.refusal.empty() && k < patch.bytes.size(); ++k) {
                size_t at = (size_t)patch.at + k;
                if (owner[at] >= 0 && (*archive)[at] != patch.bytes[k])
                    r.refusal = "changes bytes that " + puts[owner[at]].where.label + " sets too";
            }
        if (!r.refusal.empty()) continue;
        for (const put::Patch& patch : r.patches)
            for (size_t k = 0; k < patch.bytes.size(); ++k) {
                owner[(size_t)patch.at + k] = (int)i;
                (*archive)[(size_t)patch.at + k] = patch.bytes[k];
            }
    }
}

std::string outcome(const put::PutResult& r) {
    if (!r.refusal.empty()) return "refused: " + r.refusal;
    std::string text;
    if (r.pixels_changed > 0)
        text = std::to_string(r.pixels_changed) +
               (r.pixels_changed == 1 ? " pixel changed" : " pixels changed");
    if (r.palette_entries_changed > 0)
        text += (text.empty() ? "" : ", ") + std::string("palette changed (") +
                std::to_string(r.palette_entries_changed) +
                (r.palette_entries_changed == 1 ? " entry)" : " entries)");
    return text.empty() ? "unchanged" : text;
}

void install_host() {
    static EmsPool pool(4096);
    ems_pool_install(&pool);
    HostDisk disk;
    disk.replace_outputs = true;
    disk.before_temporary = terminal_guard_signals;
    host_disk_use(disk);
}

int run(const Options& o) {
    std::vector<uint8_t> archive;
    unsigned mode = 0644;
    if (o.archive.size() >= path_max - 16 || !read_archive(o.archive, &archive, &mode)) {
        say(o.archive, "cannot open");
        return status_refused;
    }
    std::vector<put::ArchiveImage> images;
    if (!put::archive_images(o.archive, &images)) {
        say(o.archive, "not an archive paclook recognises (a .PAC file of a size in its table)");
        return status_refused;
    }
    std::vector<Put> puts = prepare(o, archive, images);
    std::vector<uint8_t> patched = archive;
    apply(puts, &patched);
    bool refused = false;
    for (const Put& p : puts) {
        refused = refused || !p.result.refusal.empty();
        if (o.dry_run)
            std::printf("%s: %s\n", p.where.label.c_str(), outcome(p.result).c_str());
        else if (!p.result.refusal.empty())
            say(p.where.label, p.result.refusal);
    }
    if (o.dry_run || refused) {
        if (refused && !o.dry_run) say(o.archive, "left as it was");
        return refused ? status_refused : status_done;
    }
    const std::string& out = o.out.empty() ? o.archive : o.out;
    if (o.out.empty() && patched == archive) {
        std::printf("%s: unchanged, left as it was\n", o.archive.c_str());
        return status_done;
    }
    std::string problem = put::write_archive(out, patched, mode);
    if (!problem.empty()) {
        say(out, problem);
        return status_refused;
    }
    for (const Put& p : puts)
        std::printf("%s: %s\n", p.where.label.c_str(), outcome(p.result).c_str());
    return status_done;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage, stdout);
        return std::fflush(stdout) == 0 ? status_done : status_refused;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("paclook-put %s\n", PACLOOK_VERSION);
        return std::fflush(stdout) == 0 ? status_done : status_refused;
    }
    Options options = parse(argc, argv);
    install_host();
    int status = run(options);
    if (std::fflush(stdout) != 0 && status == status_done) status = status_refused;
    return status;
}
