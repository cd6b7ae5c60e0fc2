// paclook-view-bench FOLDER: what keeping the screens shown costs the viewer. Runs paclook on
// the simulated PC-9821 and on the board over FOLDER's *.PAC, a key at every wait, and keeps
// each screen raw and PNG-packed: the bytes held, how many screens the 64 MiB bound keeps,
// the time to keep one and the time to go back to one (unpacked and scaled twice for the
// window). Prints figures; it checks nothing.
#include <chrono>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "paclook_view/view_history.h"
#include "paclook_view/view_window.h"
#include "platform/sim/machine.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start, size_t count) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() /
           (double)std::max<size_t>(count, 1);
}

std::vector<sim::Picture> screens_of(const std::string& folder, sim::MachineConfig config) {
    config.current_dir = folder;
    sim::Machine machine(config);
    std::vector<sim::Picture> screens;
    machine.on_wait([&] { screens.push_back(machine.hardware().picture()); });
    machine.press_while_waiting(std::string(100000, ' '));
    machine.run({"*.PAC"});
    return screens;
}

void measure(const char* screen, const char* packing_name, view::Packing packing,
             const std::vector<sim::Picture>& screens) {
    view::History all(std::numeric_limits<size_t>::max(), packing);
    Clock::time_point start = Clock::now();
    for (const sim::Picture& p : screens) all.keep(p, {"BENCH.PAC", 1, 0});
    double keep_ms = ms_since(start, screens.size());

    view::History bounded(view::history_bound, packing);
    for (const sim::Picture& p : screens) bounded.keep(p, {"BENCH.PAC", 1, 0});

    start = Clock::now();
    size_t checksum = 0;
    for (uint64_t n = bounded.end(); n-- > bounded.first();) {
        sim::Picture picture = bounded.picture(n);
        checksum += view::framed(picture, 2, false, 1280, 960).rgb[640 * 3];
    }
    double back_ms = ms_since(start, (size_t)(bounded.end() - bounded.first()));

    std::printf("| %s | %s | %zu | %.1f | %.1f MiB | %zu of %zu (%.1f MiB) | %.2f | %.2f |\n",
                screen, packing_name, screens.size(), all.bytes() / 1024.0 / screens.size(),
                all.bytes() / 1048576.0, (size_t)(bounded.end() - bounded.first()), screens.size(),
                bounded.bytes() / 1048576.0, keep_ms, back_ms);
    if (checksum == 1) std::printf(" ");  // keeps the work from being left out
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: paclook-view-bench FOLDER (of .PAC archives)\n");
        return 2;
    }
    sim::MachineConfig pc9821, board;
    pc9821.kind = board.kind = sim::MachineKind::pc9821_16;
    board.board = true;
    std::printf(
        "| screen | kept as | screens | KiB a screen | all of them | within 64 MiB | "
        "keep, ms | back, ms |\n|---|---|---|---|---|---|---|---|\n");
    for (const auto& [name, config] : {std::pair{"PC-9821", pc9821}, std::pair{"board", board}}) {
        std::vector<sim::Picture> screens = screens_of(argv[1], config);
        measure(name, "raw", view::Packing::raw, screens);
        measure(name, "PNG", view::Packing::png, screens);
    }
    return 0;
}
