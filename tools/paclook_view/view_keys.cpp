#include "paclook_view/view_keys.h"

#include <algorithm>
#include <cstring>

namespace view {

const std::vector<KeyRow>& key_table() {
    static const std::vector<KeyRow> rows = {
        {Action::back,
         "Left, PageUp, Backspace",
         "back one screen",
         {SDLK_LEFT, SDLK_PAGEUP, SDLK_BACKSPACE},
         "",
         false},
        {Action::forward,
         "Right, PageDown",
         "forward one screen; at the newest, the next image",
         {SDLK_RIGHT, SDLK_PAGEDOWN},
         "",
         false},
        {Action::zoom_in, "+", "zoom in: the next whole-number scale", {}, "+", false},
        {Action::zoom_out, "-", "zoom out", {}, "-", false},
        {Action::fit_desktop, "0", "the largest scale that fits the desktop", {}, "0", false},
        {Action::full_screen, "F, F11", "full screen on or off", {SDLK_F11}, "fF", false},
        {Action::help, "F1, ?", "this help on or off", {SDLK_F1}, "?", false},
        {Action::close, "Q, ESC", "after the run: close the viewer", {SDLK_ESCAPE}, "qQ", true},
        {Action::paclook, "S", "paclook: save the image shown as BMP", {}, "", false},
        {Action::paclook, "ESC", "paclook: end the run", {}, "", false},
        {Action::paclook, "any other key", "paclook: the next image", {}, "", false},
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
        if (pressed || typed) return row.action;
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
