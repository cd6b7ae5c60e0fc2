// Keys of the viewer's window as the PC-98 keyboard gives them to a program that reads
// the console: character codes, Shift-JIS for text beyond ASCII.
#pragma once
#include <SDL.h>

#include <string>

namespace view {

// The key codes an event gives, most often none or one.
std::string pc98_keys(const SDL_Event& event);

}  // namespace view
