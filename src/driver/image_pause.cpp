#include "driver/image_pause.h"

#include "platform/console.h"
#include "shared/exit.h"
#include "shared/messages.h"
#include "shared/program_state.h"

namespace {

enum : int16_t { key_esc = 27, no_key = -1 };

void abort_on_esc(int16_t key) {
    if (key == key_esc) abort_with(msg_aborted, status_done);
}

}  // namespace

void look_for_esc(void) { abort_on_esc(key_poll()); }

int16_t image_pause(void) {
    // Even without a wait one pending key is read, so ESC stops a run in every mode.
    look_for_esc();
    if (program.wait_key == 0) return 0;

    key_wait(1);
    // Keys typed while the image was drawn are dropped: only a key pressed now counts.
    while (key_poll() != no_key) {}
    if (program.beep_on_wait == 1) console_write("\a", 1);
    int16_t key;
    while ((key = key_poll()) == no_key) {}
    key_wait(0);
    abort_on_esc(key);
    return (key == 'S' || key == 's') ? 1 : key;
}
