#pragma once

// The five SDL2 audio-device functions the player uses, found by name in the
// SDL2 module that the host has loaded. The player never links SDL2: it
// needs the library's declarations only.

#include <SDL2/SDL_audio.h>

namespace sound::tonewell {

struct SdlAudioFunctions {
    decltype(&SDL_OpenAudioDevice) pOpen = nullptr;
    decltype(&SDL_PauseAudioDevice) pPause = nullptr;
    decltype(&SDL_LockAudioDevice) pLock = nullptr;
    decltype(&SDL_UnlockAudioDevice) pUnlock = nullptr;
    decltype(&SDL_CloseAudioDevice) pClose = nullptr;  // may be missing

    // The open, pause, lock and unlock functions were all found.
    bool required_found() const { return pOpen && pPause && pLock && pUnlock; }
};

// Looks the functions up in the module (a handle from dlopen); a null module
// holds none.
SdlAudioFunctions find_sdl_audio_functions(void* module);

}  // namespace sound::tonewell
