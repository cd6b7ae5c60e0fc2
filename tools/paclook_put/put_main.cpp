// paclook-put: edited BMP and PNG images put back into the archive paclook took them from,
// at the places the program's own walk finds, the archive's size unchanged.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "archive_output.h"
#include "paclook_version.h"
#include "platform/host/terminal_posix.h"
#include "platform/posix/ems_pool.h"
#include "platform/posix/host_disk.h"
#include "put_run.h"

namespace {

// The exit statuses the usage text promises: refuse_usage exits with 2, and run gives 0 or 1.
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
    // The first word that is no option becomes the archive and each later one an image, so options
    // may stand before, between or after them.
    Options o;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // After "--" each word is a name, so an archive or image whose name starts with a dash can
        // still be given. A lone "-" before it counts as an unknown option.
        if (options_end || a.empty() || a[0] != '-') {
            (o.archive.empty() ? o.archive : o.images.emplace_back()) = a;
        } else if (a == "--") {
            options_end = true;
        } else if (a == "--dry-run") {
            o.dry_run = true;
        } else if (a == "--palette") {
            o.write_palette = true;
        } else if (a == "-o" && i + 1 < argc && o.out.empty()) {
            // The next word is taken whatever it looks like, and ++i keeps the loop from reading
            // it again. A second -o, or one with no word after it, falls through to the refusal
            // below.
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

void install_host() {
    // Static, because its address is handed over and must stay good after this function returns.
    static EmsPool pool(4096);
    ems_pool_install(&pool);
    HostDisk disk;
    disk.replace_outputs = true;
    disk.before_temporary = terminal_guard_signals;
    host_disk_use(disk);
}

int run(const Options& o) {
    put::PutPlan plan = put::plan_puts(o.archive, o.images, o.write_palette);
    if (!plan.problem.empty()) {
        say(o.archive, plan.problem);
        return status_refused;
    }
    // A dry run prints each file's outcome here. A real run tells only the refusals now and keeps
    // the outcomes until the archive is written, so that it never reports a change that was not
    // made.
    for (const put::Put& p : plan.puts) {
        if (o.dry_run)
            std::printf("%s: %s\n", p.where.label.c_str(), put::put_outcome(p.result).c_str());
        else if (!p.result.refusal.empty())
            say(p.where.label, p.result.refusal);
    }
    // One refused file holds back the whole archive, including the files that fit.
    bool refused = plan.refused();
    if (o.dry_run || refused) {
        if (refused && !o.dry_run) say(o.archive, "left as it was");
        return refused ? status_refused : status_done;
    }
    const std::string& out = o.out.empty() ? o.archive : o.out;
    // Skipped only when the archive would replace itself: with -o the output is written even if no
    // byte changed.
    if (o.out.empty() && plan.patched == plan.archive) {
        std::printf("%s: unchanged, left as it was\n", o.archive.c_str());
        return status_done;
    }
    std::string problem = put::write_archive(out, plan.patched, plan.mode);
    if (!problem.empty()) {
        say(out, problem);
        return status_refused;
    }
    for (const put::Put& p : plan.puts)
        std::printf("%s: %s\n", p.where.label.c_str(), put::put_outcome(p.result).c_str());
    return status_done;
}

}  // namespace

int main(int argc, char** argv) {
    // Help and version are taken only as the sole argument. In "paclook-put --help A.PAC" the word
    // reaches parse, which refuses it with status 2.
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
    // Output that could not be delivered turns success into 1, though the archive may already be
    // written; an earlier failure keeps its status.
    if (std::fflush(stdout) != 0 && status == status_done) status = status_refused;
    return status;
}
