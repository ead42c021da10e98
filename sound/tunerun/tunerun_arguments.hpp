#pragma once

// The command line of tunerun:
//   tunerun KELM_CD.EXE SOUND.BIN music_id|sN[@bank] frames out.raw trace.bin [log.bin|-] [ntsc]
// Numbers are read as the C runtime's decimal conversion reads them; text
// without digits reads as 0. Arguments after the eighth are ignored.

#include "core/tick_frames.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sound {

inline constexpr char TUNERUN_USAGE[] =
    "usage: tunerun KELM_CD.EXE SOUND.BIN music_id|sN[@bank] frames out.raw trace.bin [log.bin|-] [ntsc]\n";

// Audio frames per driver tick at exactly 60 ticks a second, beside the
// console's own rate (FRAMES_PER_TICK).
inline constexpr double NTSC_FRAMES_PER_TICK = 735.0;

// What to play: a piece of music, or a sound effect with an optional bank.
struct PlayRequest {
    bool sound_effect = false;
    int32_t number = 0;
    std::optional<int32_t> bank;  // present when the argument holds "@"

    bool operator==(const PlayRequest&) const = default;
};

struct TunerunArguments {
    std::string executable_path;
    std::string sound_archive_path;
    PlayRequest play;
    int32_t ticks = 0;  // 0 or less runs none
    std::string audio_path;
    std::string trace_path;
    std::optional<std::string> log_path;
    double frames_per_tick = FRAMES_PER_TICK;
};

// The arguments after the program name; none with fewer than six.
std::optional<TunerunArguments> read_tunerun_arguments(const std::vector<std::string>& arguments);

// "12" is music 12; "s12" sound effect 12; "s12@3" sound effect 12 in bank 3.
PlayRequest read_play_request(std::string_view text);

// The left and right volume of a sound effect from TUNERUN_VOL ("left,right");
// what cannot be read stays 127.
struct SoundEffectVolume {
    int32_t left = 127;
    int32_t right = 127;

    bool operator==(const SoundEffectVolume&) const = default;
};

SoundEffectVolume read_sound_effect_volume(std::string_view text);

}  // namespace sound
