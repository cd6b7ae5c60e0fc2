#include "paclook_view/view_bell.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace view {

namespace {

constexpr int rate = 22050;
constexpr int tone_hz = 2000;
constexpr int tone_samples = rate / 10;  // 0.1 s

}  // namespace

Bell::~Bell() {
    if (device_) SDL_CloseAudioDevice(device_);
}

// Opened at the first bell, so that a run with -b never touches the sound system; with no
// sound server or card SDL gives up at once (a few milliseconds here).
bool Bell::open_audio() {
    if (tried_) return device_ != 0;
    tried_ = true;
    // The sound libraries tell stderr about every card they miss; the title flash says enough.
    std::fflush(stderr);
    int saved_stderr = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDERR_FILENO);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{}, have{};
        want.freq = rate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!device_) SDL_QuitSubSystem(SDL_INIT_AUDIO);  // no device-watching thread for nothing
    }
    if (saved_stderr >= 0) dup2(saved_stderr, STDERR_FILENO);
    for (int fd : {null, saved_stderr})
        if (fd >= 0) close(fd);
    return device_ != 0;
}

void Bell::ring() {
    if (!open_audio()) {
        window_.flash_title();
        return;
    }
    // A square wave, as the PC-98's beeper gives, quiet enough not to startle.
    std::vector<int16_t> tone(tone_samples);
    for (int i = 0; i < tone_samples; ++i) tone[i] = ((i * 2 * tone_hz / rate) % 2) ? 3000 : -3000;
    SDL_ClearQueuedAudio(device_);
    SDL_QueueAudio(device_, tone.data(), (Uint32)(tone.size() * sizeof(int16_t)));
    SDL_PauseAudioDevice(device_, 0);
}

}  // namespace view
