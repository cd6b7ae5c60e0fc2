// The Linux program: a converter over host files, with expanded memory emulated in process.
#include "driver/paclook_main.h"
#include "platform/hosted/ems_pool.h"
#include "platform/hosted/host_paths.h"

int main(int argc, char** argv) {
    static EmsPool pool(4096);  // 64 MiB at most, taken as archives are held
    ems_pool_install(&pool);
    host_paths_configure(HostPaths{});
    paclook_main(argc, argv);
}
