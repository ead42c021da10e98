/*
 * Fills the player's SDL2 function table by looking up each of the five names in the host's module
 * with dlsym; a name not found leaves its pointer null, and required_found then reports it.
 */
#include "tonewell/sdl_audio_functions.hpp"

#include <dlfcn.h>

namespace sound::tonewell {

namespace {

template <typename Function>
void find(void* module, const char* name, Function& function) {
    // A symbol that dlsym cannot find comes back null.
    function = reinterpret_cast<Function>(dlsym(module, name));
}

}  // namespace

SdlAudioFunctions find_sdl_audio_functions(void* module) {
    SdlAudioFunctions functions;
    // dlsym would read a null handle as the whole process's scope.
    if (!module) return functions;
    find(module, "SDL_OpenAudioDevice", functions.pOpen);
    find(module, "SDL_PauseAudioDevice", functions.pPause);
    find(module, "SDL_LockAudioDevice", functions.pLock);
    find(module, "SDL_UnlockAudioDevice", functions.pUnlock);
    find(module, "SDL_CloseAudioDevice", functions.pClose);
    return functions;
}

}  // namespace sound::tonewell
