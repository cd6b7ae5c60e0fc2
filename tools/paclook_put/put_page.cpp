// paclook-put in the web page: the archive and the edited images in a folder of the
// module's file system, the same run as the command line's up to the write, and the
// patched archive written under the name the page gives. The archive's images are found
// by the logic's walk on the simulated machine, which takes any stop of the logic.
#include <emscripten.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "archive_output.h"
#include "platform/posix/host_disk.h"
#include "platform/sim/machine.h"
#include "platform/web/page_words.h"
#include "put_run.h"

namespace {

// The lines the command line's --dry-run would print, and why nothing was written.
EM_JS(void, page_put_lines, (const char* text, int length),
      { Module.paclookPutLines(UTF8ToString(text, length)); });

std::string report(const std::string& archive, const put::PutPlan& plan) {
    if (!plan.problem.empty()) return archive + ": " + plan.problem + "\n";
    std::string text;
    for (const put::Put& p : plan.puts)
        text += p.where.label + ": " + put::put_outcome(p.result) + "\n";
    return text;
}

// The plan on a machine of its own, so that a stop of the logic ends only the walk.
bool plan_on_machine(const std::string& archive, const std::vector<std::string>& images,
                     bool palette, put::PutPlan* plan) {
    sim::MachineConfig config;
    sim::Machine machine(config);
    sim::RunResult run = machine.call([&] { *plan = put::plan_puts(archive, images, palette); });
    return run.returned;
}

int put_in(const std::string& archive, const std::vector<std::string>& images, bool palette,
           const std::string& out) {
    put::PutPlan plan;
    if (!plan_on_machine(archive, images, palette, &plan)) {
        std::string line = archive + ": paclook stops in this archive\n";
        page_put_lines(line.data(), (int)line.size());
        return 1;
    }
    std::string text = report(archive, plan);
    bool written = true;
    if (!plan.refused() && !out.empty()) {
        HostDisk disk;
        disk.replace_outputs = true;
        host_disk_use(disk);
        std::string problem = put::write_archive(out, plan.patched, plan.mode);
        host_disk_use(HostDisk{});
        written = problem.empty();
        if (!written) text += out + ": " + problem + "\n";
    }
    page_put_lines(text.data(), (int)text.size());
    return plan.refused() || !written ? 1 : 0;
}

}  // namespace

// The images (line-feed separated, each IMAGE or N=FILE) put into the archive, all named
// within the folder dir; palette 1: --palette. The patched archive goes to out (within dir
// unless it starts with /), or, when out is empty, nowhere (--dry-run). The page gets the lines;
// the answer is the command line's exit status: 0 done, 1 refused or failed.
extern "C" EMSCRIPTEN_KEEPALIVE int paclook_web_put(const char* dir, const char* archive,
                                                    const char* images, int palette,
                                                    const char* out) {
    if (chdir(dir) != 0) return 1;
    int status = put_in(archive, page_words(images), palette != 0, out);
    if (chdir("/") != 0) return 1;
    return status;
}
