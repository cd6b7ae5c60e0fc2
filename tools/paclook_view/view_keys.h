// The keys of the viewer's window: one table of those the viewer takes for itself and of
// paclook's own, which the help over the picture, the help on the terminal and
// docs/paclook-view.md all follow. Every key the table does not give the viewer reaches
// paclook as the PC-98's keyboard gives it.
#pragma once
#include <SDL.h>

#include <string>
#include <vector>

namespace view {

enum class Action {
    back,         // the screen shown before
    forward,      // the screen shown after; at the newest, the next image
    first,        // the oldest screen kept
    last,         // the newest screen
    overview,     // the screens kept as thumbnails, on or off
    zoom_in,      // the next whole-number scale
    zoom_out,     // the one before
    fit_desktop,  // the largest scale at which the whole screen fits the desktop
    fit_image,    // the largest scale at which the image on the screen fits the desktop
    full_screen,  // full screen on or off
    help,         // the help over the picture on or off
    close,        // the viewer ends (once paclook's run has ended)
    paclook,      // none of the viewer's: the key reaches paclook
};

struct KeyRow {
    Action action;
    const char* keys;  // as the help names them
    const char* does;
    std::vector<SDL_Keycode> pressed;  // keys that type no text
    int wheel;                         // the wheel turned: -1 away, +1 towards the user, 0 none
    Uint8 button;                      // a mouse button clicked, 0 for none
    const char* typed;                 // characters typed ("" for none)
    bool after_run_only;               // the viewer's only once paclook's run has ended
};

// The viewer's keys first, then paclook's (Action::paclook), in the order the help lists them.
const std::vector<KeyRow>& key_table();

// What a key or mouse event is to the viewer: one of its actions, or Action::paclook. `run_over`:
// paclook's run has ended.
Action action_of(const SDL_Event& event, bool run_over);

// The help as lines of text: a heading, then "KEYS  what they do" for each row.
std::vector<std::string> help_lines();
// The table in Markdown, as docs/paclook-view.md holds it.
std::string key_table_markdown();

}  // namespace view
