// The bell of the viewer: a short beep through the sound output, or, where no audio device
// can be opened, a flash of the window's title.
#pragma once
#include <SDL.h>

#include "paclook_view/view_window.h"

namespace view {

class Bell {
public:
    explicit Bell(Window& window) : window_(window) {}
    ~Bell();
    void ring();

private:
    bool open_audio();

    Window& window_;
    SDL_AudioDeviceID device_ = 0;
    bool tried_ = false;
};

}  // namespace view
