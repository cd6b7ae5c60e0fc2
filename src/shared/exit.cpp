#include "shared/exit.h"

#include <string.h>

#include "platform/console.h"
#include "shared/text.h"

void exit_hook_add(ExitHook hook) {
    for (int16_t i = 0; i < exit_hooks.count; ++i)
        if (exit_hooks.hooks[i] == hook) return;
    if (exit_hooks.count < exit_hooks_max) exit_hooks.hooks[exit_hooks.count++] = hook;
}

void abort_with(const char* message, int16_t status) {
    if (message) print(message);
    print("\n");
    // What was taken over last is given back first.
    for (int16_t i = exit_hooks.count; i > 0; --i) exit_hooks.hooks[i - 1]();
    sys_exit(status);
}

void fail_with(const char* message, const char* subject, const char* problem) {
    ErrorLine().add(subject).add(": ").add(problem).send();
    abort_with(message, status_failed);
}

ErrorLine::ErrorLine() { copy_text(text_, sizeof text_, "paclook: "); }

ErrorLine& ErrorLine::add(const char* piece) {
    append_text(text_, sizeof text_, piece);
    return *this;
}

ErrorLine& ErrorLine::add_part(const char* piece, size_t length) {
    size_t used = strlen(text_);
    size_t room = sizeof text_ - 1 - used;
    if (length > room) length = room;
    memcpy(text_ + used, piece, length);
    text_[used + length] = '\0';
    return *this;
}

void ErrorLine::send() const { console_report(text_); }
