// EMSPLANT.EXE, a DOS tool of the DOSBox tests, built with the DOS back-end:
//   EMSPLANT PLANT  allocates a page under the name EF_TMP, as a run cut short leaves it
//   EMSPLANT FIND   prints whether a handle of that name is allocated
#include <string.h>

#include "platform/console.h"
#include "platform/ems.h"

static const char ef_tmp[8] = {'E', 'F', '_', 'T', 'M', 'P', 0, 0};

static void say(const char* text) { console_write(text, (uint16_t)strlen(text)); }

extern "C" int main(int argc, char** argv) {
    if (!emm_detect()) {
        say("no EMS\r\n");
        return 1;
    }
    if (argc > 1 && strcmp(argv[1], "PLANT") == 0) {
        EmsHandle handle = emm_alloc(1);
        if (handle == 0) {
            say("no page\r\n");
            return 1;
        }
        emm_name_handle(handle, ef_tmp);
        say("planted\r\n");
        return 0;
    }
    say(emm_find_named(ef_tmp) != 0 ? "EF_TMP held\r\n" : "EF_TMP free\r\n");
    return 0;
}
