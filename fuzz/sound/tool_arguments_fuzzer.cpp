// The command lines of the sound tools: the input is the arguments
// separated by zero bytes, read as tunerun reads its own, as its play
// request and volume setting, and as the decimal numbers both tools read.

#include "tools/decimal_numbers.hpp"
#include "support/zero_separated.hpp"
#include "tunerun/tunerun_arguments.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::vector<std::string> arguments =
        fuzz::zero_separated(std::string_view(reinterpret_cast<const char*>(data), size));
    sound::read_tunerun_arguments(arguments);
    for (const std::string& argument : arguments) {
        sound::read_play_request(argument);
        sound::read_sound_effect_volume(argument);
        sound::read_c_decimal(argument);
        sound::read_decimal_digits(argument);
    }
    return 0;
}
