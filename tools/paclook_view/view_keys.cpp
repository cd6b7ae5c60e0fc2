#include "paclook_view/view_keys.h"

#include <algorithm>
#include <cstring>

namespace view {

const std::vector<KeyRow>& key_table() {
    static const std::vector<KeyRow> rows = {
        {Action::back,
         "Left, PageUp, Backspace, wheel up, right click",
         "back one screen",
         {SDLK_LEFT, SDLK_PAGEUP, SDLK_BACKSPACE},
         -1,
         SDL_BUTTON_RIGHT,
         "",
         false},
        {Action::forward,
         "Right, PageDown, wheel down, click",
         "forward one screen; at the newest, the next image",
         {SDLK_RIGHT, SDLK_PAGEDOWN},
         +1,
         SDL_BUTTON_LEFT,
         "",
         false},
        {Action::first, "Home", "the first screen kept", {SDLK_HOME}, 0, 0, "", false},
        {Action::last, "End", "the newest screen", {SDLK_END}, 0, 0, "", false},
        {Action::overview,
         "T",
         "overview: arrows move, Enter or a click shows, T or ESC leaves",
         {},
         0,
         0,
         "tT",
         false},
        {Action::zoom_in, "+, =", "zoom in: the next whole-number scale", {}, 0, 0, "+=", false},
        {Action::zoom_out, "-", "zoom out", {}, 0, 0, "-", false},
        {Action::fit_desktop, "0", "the largest scale that fits the desktop", {}, 0, 0, "0", false},
        {Action::fit_image,
         "Z",
         "the image itself as large as the desktop takes",
         {},
         0,
         0,
         "zZ",
         false},
        {Action::full_screen, "F, F11", "full screen on or off", {SDLK_F11}, 0, 0, "fF", false},
        {Action::help, "F1, ?", "this help on or off", {SDLK_F1}, 0, 0, "?", false},
        {Action::close,
         "Q, ESC",
         "close the viewer; paclook ends its run as at ESC",
         {SDLK_ESCAPE},
         0,
         0,
         "qQ",
         false},
        {Action::paclook,
         "S",
         "paclook: save the image shown as BMP (PNG with --png)",
         {},
         0,
         0,
         "",
         false},
        {Action::paclook, "any other key", "paclook: the next image", {}, 0, 0, "", false},
    };
    return rows;
}

Action action_of(const SDL_Event& event, bool run_over) {
    for (const KeyRow& row : key_table()) {
        if (row.after_run_only && !run_over) continue;
        bool pressed = event.type == SDL_KEYDOWN &&
                       std::find(row.pressed.begin(), row.pressed.end(), event.key.keysym.sym) !=
                           row.pressed.end();
        // Typed text is one character here: the signs and letters the table names.
        bool typed = event.type == SDL_TEXTINPUT && event.text.text[0] != '\0' &&
                     event.text.text[1] == '\0' && std::strchr(row.typed, event.text.text[0]);
        // SDL's wheel is positive away from the user, which is back.
        bool wheel = event.type == SDL_MOUSEWHEEL && row.wheel != 0 &&
                     (event.wheel.y > 0   ? -1
                      : event.wheel.y < 0 ? +1
                                          : 0) == row.wheel;
        bool clicked = event.type == SDL_MOUSEBUTTONDOWN && row.button != 0 &&
                       event.button.button == row.button;
        if (pressed || typed || wheel || clicked) return row.action;
    }
    return Action::paclook;
}

namespace {

size_t keys_width() {
    size_t width = 0;
    for (const KeyRow& row : key_table()) width = std::max(width, std::strlen(row.keys));
    return width;
}

}  // namespace

std::vector<std::string> help_lines() {
    std::vector<std::string> lines = {"paclook-view keys"};
    size_t width = keys_width();
    for (const KeyRow& row : key_table()) {
        std::string keys = row.keys;
        keys.resize(width + 2, ' ');
        lines.push_back("  " + keys + row.does);
    }
    return lines;
}

std::string key_table_markdown() {
    std::string table = "| keys | what they do |\n|---|---|\n";
    for (const KeyRow& row : key_table())
        table += std::string("| ") + row.keys + " | " + row.does + " |\n";
    return table;
}

}  // namespace view
