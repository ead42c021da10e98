/*
 * Turns tunerun's command-line words into a TunerunArguments, reads a play request such as
 * "s12@3", and reads the sound-effect volume text. Every number goes through the C decimal
 * readers, so text without digits reads as 0.
 */
#include "tunerun/tunerun_arguments.hpp"

#include "tools/decimal_numbers.hpp"

namespace sound {

namespace {

constexpr std::size_t REQUIRED_ARGUMENTS = 6;
// Given in place of a log path, this means "write no log".
constexpr char NO_LOG[] = "-";

}  // namespace

PlayRequest read_play_request(std::string_view text) {
    PlayRequest request;
    if (!text.starts_with('s')) {
        request.number = c_decimal_value(text);
        return request;
    }
    request.sound_effect = true;
    // The number is read after the leading "s" and stops at the first non-digit: "s12@3" reads 12.
    request.number = c_decimal_value(text.substr(1));
    // The bank is read from just after the first "@". Without an "@" it stays absent.
    if (const std::size_t at = text.find('@'); at != std::string_view::npos)
        request.bank = c_decimal_value(text.substr(at + 1));
    return request;
}

SoundEffectVolume read_sound_effect_volume(std::string_view text) {
    SoundEffectVolume volume;
    const DecimalRead left = read_c_decimal(text);
    if (!left.has_digits) return volume;
    volume.left = left.value;
    // "100,80" gives 100 and 80, and "100" gives 100 and 127. ",80" gives 127 and 127, because a
    // left side without digits returns before the right side is read.
    if (left.end >= text.size() || text[left.end] != ',') return volume;
    const DecimalRead right = read_c_decimal(text.substr(left.end + 1));
    if (right.has_digits) volume.right = right.value;
    return volume;
}

std::optional<TunerunArguments> read_tunerun_arguments(const std::vector<std::string>& arguments) {
    if (arguments.size() < REQUIRED_ARGUMENTS) return std::nullopt;
    TunerunArguments read;
    read.executable_path = arguments[0];
    read.sound_archive_path = arguments[1];
    read.play = read_play_request(arguments[2]);
    read.ticks = c_decimal_value(arguments[3]);
    read.audio_path = arguments[4];
    read.trace_path = arguments[5];
    if (arguments.size() > 6 && arguments[6] != NO_LOG) read.log_path = arguments[6];
    // Any eighth word that reads as 0 selects the NTSC rate: "ntsc" has no digits and reads 0,
    // while "1" keeps FRAMES_PER_TICK.
    if (arguments.size() > 7 && c_decimal_value(arguments[7]) == 0) read.frames_per_tick = NTSC_FRAMES_PER_TICK;
    return read;
}

}  // namespace sound
