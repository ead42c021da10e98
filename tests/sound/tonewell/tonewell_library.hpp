#pragma once

// The playback library as a host sees it: loaded with dlopen, its exported
// functions found by name, and unloaded at the end. Each load starts from
// the library's initial state, as in a fresh process.

#include "tonewell/tonewell.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

namespace sound::test {

// Whether the library at the path is loaded in this process.
inline bool library_loaded(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return false;
    dlclose(handle);
    return true;
}

class TonewellLibrary {
public:
    explicit TonewellLibrary(std::string path) : path_(std::move(path)) {
        EXPECT_FALSE(library_loaded(path_)) << "an earlier load of " << path_ << " was never unloaded";
        handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            ADD_FAILURE() << "cannot load " << path_ << ": " << dlerror();
            return;
        }
        find(init, "snd_init");
        find(reset, "snd_reset");
        find(music_load, "snd_music_load");
        find(music_stop, "snd_music_stop");
        find(capture, "snd_capture");
        find(seek, "snd_seek");
        find(seek_done, "snd_seek_done");
        find(ticks, "snd_ticks");
        find(gain, "snd_gain");
        find(busy_ms, "snd_busy_ms");
        find(dead, "snd_dead");
        find(voices, "snd_voices");
        find(quit, "snd_quit");
    }

    // Quits, as a host does last, and unloads.
    ~TonewellLibrary() {
        if (!handle_) return;
        if (quit) quit();
        unload();
    }

    TonewellLibrary(const TonewellLibrary&) = delete;
    TonewellLibrary& operator=(const TonewellLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }

    // Unloads without quitting first; true when the library is then gone
    // from the process.
    bool unload() {
        if (!handle_) return !library_loaded(path_);
        dlclose(handle_);
        handle_ = nullptr;
        return !library_loaded(path_);
    }

    // Another exported name, or null.
    void* symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

    decltype(&::snd_init) init = nullptr;
    decltype(&::snd_reset) reset = nullptr;
    decltype(&::snd_music_load) music_load = nullptr;
    decltype(&::snd_music_stop) music_stop = nullptr;
    decltype(&::snd_capture) capture = nullptr;
    decltype(&::snd_seek) seek = nullptr;
    decltype(&::snd_seek_done) seek_done = nullptr;
    decltype(&::snd_ticks) ticks = nullptr;
    decltype(&::snd_gain) gain = nullptr;
    decltype(&::snd_busy_ms) busy_ms = nullptr;
    decltype(&::snd_dead) dead = nullptr;
    decltype(&::snd_voices) voices = nullptr;
    decltype(&::snd_quit) quit = nullptr;

private:
    template <typename Function>
    void find(Function& function, const char* name) {
        function = reinterpret_cast<Function>(dlsym(handle_, name));
        if (!function) ADD_FAILURE() << path_ << " does not export " << name;
    }

    std::string path_;
    void* handle_ = nullptr;
};

}  // namespace sound::test
