// The Linux program: a converter over host files, with expanded memory emulated in process.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/paclook_main.h"
#include "paclook_version.h"
#include "platform/host/terminal_posix.h"
#include "platform/posix/disc_files.h"
#include "platform/posix/ems_pool.h"
#include "platform/posix/host_disk.h"
#include "platform/posix/pictures_posix.h"

namespace {

const char help_text[] =
    "Usage: paclook [--png [--alpha]] [--palettes] [-c | -k | -b] [--] FILE [OUTDIR]\n"
    "       paclook [--png [--alpha]] [--palettes] [-c | -k | -b] [--] FILE... OUTDIR\n"
    "Writes every TIM image in the .pac archives of one PlayStation game as a Windows BMP\n"
    "file, named after its archive (GAME.PAC gives GAME.bmp, or GAME00.bmp, GAME01.bmp, ...).\n"
    "\n"
    "  FILE         an archive; a folder, for every archive in it; a disc image (GAME.cue,\n"
    "               GAME.bin, GAME.iso), for every archive on it, or a path into one\n"
    "               (GAME.cue/DATA/TITLE.PAC); or a quoted DOS pattern such as '*.PAC' or\n"
    "               'P08*.*' (a '*' stops at the dot; letters match in either case).\n"
    "               Several FILEs are taken in the order given.\n"
    "  OUTDIR       the folder the BMP files go to, which must exist; default the current\n"
    "               folder. With several FILEs it is the last word.\n"
    "  --png        PNG files (NAME.png) instead of BMP, with the same pixels and names\n"
    "  --alpha      with --png, the PlayStation's transparency as alpha: colour 0x0000\n"
    "               clear (0), bit 15 set 254 (0x8000 opaque black, 255), others 255\n"
    "  --palettes   every palette of a colour table with several, palette K >= 1 as\n"
    "               NAME-pK.bmp (or .png) beside NAME\n"
    "  -c           convert without showing (on Linux every run converts)\n"
    "  -k           do not wait for a key after each image\n"
    "  -b           no bell while waiting\n"
    "  --           ends the options: every word behind it is a file\n"
    "  -h, --help   this text\n"
    "  --version    the version\n"
    "\n"
    "ESC on standard input ends the run. The program's own lines are Shift-JIS, shown in\n"
    "the terminal's character set; what went wrong is said in English on standard error.\n"
    "\n"
    "Exit status: 0 done (or ended with ESC); 1 an error, a named file that is no archive\n"
    "or cannot be opened, or a pattern without a match; 2 a command line it cannot take.\n"
    "See paclook(1).\n";

[[noreturn]] void print_and_exit(const char* text) {
    std::fputs(text, stdout);
    std::exit(std::fflush(stdout) == 0 ? 0 : 1);
}

[[noreturn]] void show_help() { print_and_exit(help_text); }

[[noreturn]] void show_version() {
    std::printf("paclook %s (Linux converter)\n", PACLOOK_VERSION);
    print_and_exit("");
}

// The form of the outputs, as the host's options choose it.
PictureForm form;
void take_png() { form.png = true; }
void take_alpha() { form.alpha = true; }
void take_palettes() { form.every_palette = true; }

// The host's own options, spelled with two dashes, come before the program's one option.
struct HostOption {
    const char* name;
    const char* alias;  // a short spelling, or null
    void (*act)();
};

const HostOption host_options[] = {
    {"--help", "-h", show_help},
    {"--version", nullptr, show_version},
    {"--png", nullptr, take_png},
    {"--alpha", nullptr, take_alpha},
    {"--palettes", nullptr, take_palettes},
};

const HostOption* host_option(const char* word) {
    for (const HostOption& option : host_options)
        if (std::strcmp(word, option.name) == 0 ||
            (option.alias && std::strcmp(word, option.alias) == 0))
            return &option;
    return nullptr;
}

// As the program reads a first argument: '-', or '/' in a word too short to be a path.
bool program_option(const char* word) {
    return word[0] == '-' || (word[0] == '/' && std::strlen(word) <= 2);
}

bool is_folder(const std::string& name) {
    struct stat status;
    return stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A folder as an input is every archive in it.
std::string as_input(const char* word) {
    std::string name = word;
    if (std::strpbrk(word, "*?") || !is_folder(name)) return name;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    return name + (name == "/" ? "*.PAC" : "/*.PAC");
}

// The command line as the program takes it: the host's options done, "--" resolved (a
// first file that looks like an option gets a path prefix), each input folder a pattern
// and each disc image its archives.
std::vector<std::string> program_words(int argc, char** argv) {
    int i = 1;
    for (const HostOption* option; i < argc && (option = host_option(argv[i])); ++i) option->act();
    std::vector<std::string> words{argv[0]};
    bool ended = i < argc && std::strcmp(argv[i], "--") == 0;
    if (!ended && i < argc && program_option(argv[i])) {
        words.push_back(argv[i++]);
        ended = i < argc && std::strcmp(argv[i], "--") == 0;
    }
    if (ended) ++i;
    int files = argc - i;
    for (int n = 0; n < files; ++n) {
        const char* word = argv[i + n];
        bool input = files == 1 || n < files - 1;
        std::string taken = input ? as_input(word) : word;
        if (ended && words.size() == 1 && program_option(taken.c_str()))
            taken = (taken[0] == '/' ? "/" : "./") + taken;
        words.push_back(taken);
    }
    // A disc image named alone is a folder of archives: the names a shell would give.
    std::vector<std::string> disc = disc_arguments({words.begin() + 1, words.end()});
    disc.insert(disc.begin(), words[0]);
    return disc;
}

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

}  // namespace

int main(int argc, char** argv) {
    fill_standard_descriptors();
    static std::vector<std::string> words = program_words(argc, argv);
    static std::vector<char*> program_argv;
    for (std::string& word : words) program_argv.push_back(word.data());
    if (form.alpha && !form.png) {
        std::fprintf(stderr, "paclook: --alpha needs --png: a BMP keeps no transparency\n");
        return 2;
    }
    pictures_use(form);
    // The handlers that tidy up before an ending signal are set once there is something to
    // tidy (terminal_guard_signals); the fault guard once an archive is mapped.
    terminal_ignore_signals();
    static EmsPool pool(4096);  // 64 MiB at most, taken as archives are held
    // Every archive of a page or more is mapped: cheaper than reading it into fresh pages.
    pool.set_map_from((uint32_t)sysconf(_SC_PAGESIZE));
    ems_pool_install(&pool);
    HostDisk disk;
    disk.replace_outputs = true;
    disk.keep_output_names = true;
    disk.text_names = true;
    disk.before_temporary = terminal_guard_signals;
    host_disk_use(disk);
    paclook_main((int)program_argv.size(), program_argv.data());
}
