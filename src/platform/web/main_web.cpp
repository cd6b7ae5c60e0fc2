// paclook in a web page: the program runs on the simulated machine inside the module, its
// files in the module's in-memory file system. Whenever the program waits for a key, the
// page gets the monitor's picture and the console so far, and the run sleeps (Asyncify)
// until the page hands over a key. At each key poll the run also gives the browser a
// moment, so that keys pressed meanwhile arrive as keys typed ahead, and ESC stops a run
// that never waits.
#include <emscripten.h>

#include <string>
#include <vector>

#include "platform/posix/disc_files.h"
#include "platform/posix/host_disk.h"
#include "platform/posix/pictures_posix.h"
#include "platform/sim/machine.h"
#include "platform/web/page_words.h"

namespace {

enum class Moment { ended = 0, waiting = 1, running = 2 };

// The page draws the picture and shows the console.
EM_JS(void, page_show,
      (const uint8_t* rgb, int width, int height, const char* console, int console_length,
       int moment),
      {
          Module.paclookShow(HEAPU8.slice(rgb, rgb + width * height * 3), width, height,
                             HEAPU8.slice(console, console + console_length), moment);
      });

// A key code from 0 to 255, once the page has one.
EM_ASYNC_JS(int, page_key, (), { return await Module.paclookKey(); });

// Lets the browser handle what came meanwhile (keys above all).
EM_ASYNC_JS(void, page_yield, (), { await Module.paclookYield(); });

// The next key pressed while the program did not wait, or -1.
EM_JS(int, page_typed_key, (), { return Module.paclookTypedKey(); });

// The console bytes of the run so far, which the page shows whole each time.
std::string console;

void show(sim::Machine& machine, Moment moment) {
    sim::Picture picture = machine.hardware().picture();
    page_show(picture.rgb.data(), picture.width, picture.height, console.data(),
              (int)console.size(), (int)moment);
}

// How long a running program's screen stands before the next redraw (the page's choice);
// a redraw comes only after display accesses (every one of them is in the trace).
EM_JS(double, page_redraw_ms, (), { return Module.paclookRedrawMs(); });

struct Shown {
    double at = 0;
    size_t accesses = 0;
};

void between_polls(sim::Machine& machine, Shown& shown) {
    page_yield();
    for (int key; (key = page_typed_key()) >= 0;) machine.type_ahead(std::string(1, (char)key));
    double now = emscripten_get_now();
    size_t accesses = machine.hardware().trace.lines().size();
    if (now - shown.at < page_redraw_ms() || accesses == shown.accesses) return;
    show(machine, Moment::running);
    shown = Shown{now, accesses};
}

// A disc image named by itself is a folder of archives: its archives in one run, as the
// host's command line gives them.
std::vector<std::string> with_disc_archives(const std::vector<std::string>& words,
                                            const char* dir) {
    HostDisk disk;
    disk.current = dir;
    host_disk_use(disk);
    std::vector<std::string> out = disc_arguments(words);
    host_disk_use(HostDisk{});
    return out;
}

// The run's English lines for standard error (a disc image that cannot be read), for the
// page to show.
EM_JS(void, page_reports, (const char* text, int length),
      { Module.paclookReports(UTF8ToString(text, length)); });

sim::MachineKind kind_numbered(int kind) {
    switch (kind) {
    case 1: return sim::MachineKind::pc9801;
    case 2: return sim::MachineKind::pc9821_16;
    case 3: return sim::MachineKind::pc9821_256;
    default: return sim::MachineKind::ibm;
    }
}

}  // namespace

// One run of paclook with the arguments (line-feed separated) in the folder dir, with drive
// B: in the folder drive_b (none when empty), on a machine as freshly started: kind 0
// IBM-compatible, 1 PC-9801, 2 PC-9821 in 16 colours, 3 PC-9821 in 256 colours; board 1
// adds the accelerator board. form: the outputs, bit 0 PNG, bit 1 with alpha, bit 2 every
// palette (see pictures_web.cpp). The console bytes reach the page through the last show;
// the answer is the program's exit status.
extern "C" EMSCRIPTEN_KEEPALIVE int paclook_web_run(int kind, int board, int form, const char* dir,
                                                    const char* drive_b, const char* args) {
    PictureForm outputs;
    outputs.png = (form & 1) != 0;
    outputs.alpha = (form & 2) != 0;
    outputs.every_palette = (form & 4) != 0;
    pictures_use(outputs);
    sim::MachineConfig config;
    config.current_dir = dir;
    if (*drive_b) config.drives['B'] = drive_b;
    config.kind = kind_numbered(kind);
    config.board = board != 0;
    std::vector<std::string> given = page_words(args);
    std::vector<std::string> words = with_disc_archives(given, dir);
    config.file_list = words != given;
    // A list of inputs ends in a folder, which a bare drive is not.
    if (config.file_list && words.back() == "B:") words.back() = "B:.";
    sim::Machine machine(config);
    console.clear();
    machine.on_console(
        [](const char* bytes, size_t length, sim::ConsoleText) { console.append(bytes, length); });
    Shown shown{emscripten_get_now(), 0};
    machine.on_poll([&machine, &shown] { between_polls(machine, shown); });
    machine.on_wait([&machine, &shown] {
        show(machine, Moment::waiting);
        machine.press_while_waiting(std::string(1, (char)page_key()));
        shown = Shown{emscripten_get_now(), machine.hardware().trace.lines().size()};
    });
    sim::RunResult result = machine.run(words);
    page_reports(result.reports.data(), (int)result.reports.size());
    show(machine, Moment::ended);
    return result.status;
}
