#include "paclook_view/view_keyboard.h"

#include "platform/posix/terminal_text.h"

namespace view {

namespace {

// Keys that give no text: the control codes of the PC-98's keys (its cursor keys
// included), and Ctrl with a letter.
int control_code(const SDL_Keysym& key) {
    switch (key.sym) {
    case SDLK_ESCAPE: return 0x1B;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 0x0D;
    case SDLK_BACKSPACE: return 0x08;
    case SDLK_TAB: return 0x09;
    case SDLK_DELETE: return 0x7F;
    case SDLK_UP: return 0x0B;
    case SDLK_DOWN: return 0x0A;
    case SDLK_LEFT: return 0x08;
    case SDLK_RIGHT: return 0x0C;
    default: break;
    }
    if ((key.mod & KMOD_CTRL) && key.sym >= SDLK_a && key.sym <= SDLK_z)
        return key.sym - SDLK_a + 1;
    return -1;
}

}  // namespace

std::string pc98_keys(const SDL_Event& event) {
    if (event.type == SDL_TEXTINPUT) {
        // Typed with an input method: its Shift-JIS bytes; what Shift-JIS cannot hold is
        // dropped, as a PC-98 could not have typed it.
        return ::shift_jis_from_utf8(event.text.text);
    }
    if (event.type == SDL_KEYDOWN) {
        int code = control_code(event.key.keysym);
        if (code >= 0) return std::string(1, (char)code);
    }
    return "";
}

}  // namespace view
