#include "platform/hosted/access_hook.h"

static void (*installed)() = nullptr;

void access_hook_set(void (*hook)()) { installed = hook; }

void access_hook_note() {
    if (installed) installed();
}
