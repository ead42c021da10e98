#ifndef TONEWELL_H
#define TONEWELL_H

/*
 * tonewell: live playback of the game's music through an SDL2 audio device.
 *
 * The host loads an SDL2 library, initialises its audio subsystem and passes
 * the library's module handle (from dlopen) to snd_init; tonewell looks up
 * SDL_OpenAudioDevice, SDL_PauseAudioDevice, SDL_LockAudioDevice,
 * SDL_UnlockAudioDevice and SDL_CloseAudioDevice in it and never initialises
 * or shuts down SDL itself. Call snd_init first and snd_quit last; after
 * snd_quit the library may be unloaded.
 */

#if defined(__GNUC__)
#define TONEWELL_API __attribute__((visibility("default")))
#else
#define TONEWELL_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Loads the game's executable and sound archive, boots the sound driver and
 * opens the default playback device, which starts playing. 0 ready; -1 a
 * required SDL function is missing from the module (or the module is null);
 * -2 the executable cannot be opened; -3 the sound archive cannot be opened;
 * -4 the driver boot faulted (snd_dead gives the code); -5 the audio device
 * cannot be opened; -6 refused: an earlier snd_init succeeded. */
TONEWELL_API int snd_init(const char* executable_path, const char* sound_archive_path, void* sdl_module);

/* Boots the driver again from the loaded executable: 1 without a fault. */
TONEWELL_API int snd_reset(void);

/* Starts a piece of music: 1 when the driver ran without a fault. */
TONEWELL_API int snd_music_load(int music, int mode);

/* Stops the music: 1 when the driver ran without a fault. */
TONEWELL_API int snd_music_stop(void);

/* Captures the rendered audio (raw 16-bit stereo, before the gain) to a file,
 * created or truncated; null stops capturing. */
TONEWELL_API void snd_capture(const char* path);

/* Starts a piece of music and runs it ahead to the target tick plus the ticks
 * that pass while the seek runs; the device is silent meanwhile. */
TONEWELL_API void snd_seek(int music, int target_tick);

/* 1 once the last seek has reached its goal; 0 while it runs or when it was
 * cancelled. */
TONEWELL_API int snd_seek_done(void);

/* Driver ticks since the music was started. */
TONEWELL_API int snd_ticks(void);

/* Output gain, from the next audio block; 0.5 at first. */
TONEWELL_API void snd_gain(float gain);

/* Average milliseconds of the audio callback per block since the last call. */
TONEWELL_API double snd_busy_ms(void);

/* The driver's fault code; 0 while it has not faulted. */
TONEWELL_API int snd_dead(void);

/* Voices, 0 to 24, that sounded at the end of the last audio block. */
TONEWELL_API int snd_voices(void);

/* Ends a running seek, stops capturing and closes the audio device. */
TONEWELL_API void snd_quit(void);

#ifdef __cplusplus
}
#endif

#endif
