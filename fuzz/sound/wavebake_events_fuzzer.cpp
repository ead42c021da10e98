// wavebake over an events file: the input's first byte sets the number of
// frames to render (16 per unit), the rest is the events file, replayed over
// a small sound-RAM image of looping and ending sample blocks; the audio goes
// to the null device.

#include "support/input_bytes.hpp"
#include "support/scratch_folder.hpp"
#include "wavebake/run_wavebake.hpp"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t FRAMES_PER_UNIT = 16;
constexpr uint64_t MEMORY_LIMIT = 64 << 20;

// Sixteen 16-byte sample blocks at address 0: silence, a loop back to 0
// from the eighth, an end without a loop at the last, the others full of
// changing nibbles.
std::string sound_ram_image() {
    std::string image(16 * 16, '\0');
    for (std::size_t block = 0; block < 16; ++block) {
        image[16 * block] = static_cast<char>(block % 5);        // shift and filter
        image[16 * block + 1] = block == 0 ? 4 : block == 7 ? 3 : block == 15 ? 1 : 0;  // start, loop, end
        for (std::size_t k = 2; k < 16; ++k) image[16 * block + k] = static_cast<char>(block * 37 + k * 11);
    }
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const std::string ram_path = fuzz::scratch_file("ram.bin", sound_ram_image()).string();
    fuzz::InputBytes input(data, size);
    const uint32_t frames = FRAMES_PER_UNIT * input.byte();
    const std::string events_path = fuzz::scratch_file("events.bin", input.rest()).string();
    std::ostringstream errors;
    sound::run_wavebake({ram_path, events_path, std::to_string(frames), "/dev/null"}, MEMORY_LIMIT, errors);
    return 0;
}
