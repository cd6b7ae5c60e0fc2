// The Linux program: a converter over host files, with expanded memory emulated in process.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/paclook_main.h"
#include "paclook_version.h"
#include "platform/host/terminal_posix.h"
#include "platform/posix/ems_pool.h"
#include "platform/posix/host_disk.h"
#include "platform/posix/pictures_posix.h"

namespace {

// What --help adds to the program's own usage text for a Linux user.
const char help_notes[] =
    "\n"
    "On Linux:\n"
    "  paclook [--png [--alpha]] [--palettes] [option] FILE... OUTDIR\n"
    "                      every FILE (a name or a quoted pattern such as '*.PAC'), in the\n"
    "                      order given, into the folder OUTDIR\n"
    "  paclook --help | --version\n"
    "\n"
    "  --png       PNG files (NAME.png) instead of BMP, with the same pixels and names\n"
    "  --alpha     with --png, the PlayStation's transparency as alpha: colour 0x0000\n"
    "              clear (0), bit 15 set 254 (0x8000 opaque black, 255), others 255\n"
    "  --palettes  every palette of a colour table with several, palette K >= 1 as\n"
    "              NAME-pK.bmp (or .png) beside NAME\n"
    "\n"
    "Exit status: 0 done (or ended with ESC), 1 an error or a pattern without a match,\n"
    "2 a command line it cannot take. See paclook(1).\n";

// A descriptor 0, 1 or 2 closed at start would be the next file opened: an archive read as
// keys, or a BMP that the console text is written into.
void fill_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        int null_fd = open("/dev/null", O_RDWR);
        if (null_fd >= 0 && null_fd != fd) {
            dup2(null_fd, fd);
            close(null_fd);
        }
    }
}

bool asks_for(int argc, char** argv, const char* word) {
    return argc == 2 && std::strcmp(argv[1], word) == 0;
}

// Takes the host's options, which come before the program's own, out of argv: the form of
// the outputs, or exit status 2 for a combination that means nothing.
PictureForm take_form_options(int& argc, char** argv) {
    PictureForm form;
    int taken = 0;
    for (int i = 1; i < argc; ++i, ++taken) {
        if (std::strcmp(argv[i], "--png") == 0)
            form.png = true;
        else if (std::strcmp(argv[i], "--alpha") == 0)
            form.alpha = true;
        else if (std::strcmp(argv[i], "--palettes") == 0)
            form.every_palette = true;
        else
            break;
    }
    if (form.alpha && !form.png) {
        std::fprintf(stderr, "paclook: --alpha needs --png: a BMP keeps no transparency\n");
        std::exit(2);
    }
    for (int i = 1; i + taken <= argc; ++i) argv[i] = argv[i + taken];
    argc -= taken;
    return form;
}

}  // namespace

int main(int argc, char** argv) {
    fill_standard_descriptors();
    if (asks_for(argc, argv, "--version")) {
        std::printf("paclook %s (builds: %s)\n", PACLOOK_VERSION, PACLOOK_BUILT);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // The handlers that tidy up before an ending signal are set once there is something to
    // tidy (terminal_guard_signals); the fault guard once an archive is mapped.
    terminal_ignore_signals();
    static EmsPool pool(4096);  // 64 MiB at most, taken as archives are held
    // Every archive of a page or more is mapped: cheaper than reading it into fresh pages.
    pool.set_map_from((uint32_t)sysconf(_SC_PAGESIZE));
    ems_pool_install(&pool);
    HostDisk disk;
    disk.replace_outputs = true;
    disk.before_temporary = terminal_guard_signals;
    host_disk_use(disk);
    pictures_use(take_form_options(argc, argv));
    if (asks_for(argc, argv, "--help")) paclook_help(help_notes);
    paclook_main(argc, argv);
}
