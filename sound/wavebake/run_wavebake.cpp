/*
 * Runs wavebake in a fixed order. It checks the argument count, sets up the chip, loads the RAM
 * image and the events, reads the frame total, and refuses an output that clashes with an input.
 * Only then does it open the output and replay the events through ChipReplay, which sends each
 * write to the chip and appends each rendered chunk to the file. Every failure after the count
 * check writes its message and exits with 1.
 */
#include "wavebake/run_wavebake.hpp"

#include "core/spu.hpp"
#include "tools/decimal_numbers.hpp"
#include "tools/distinct_outputs.hpp"
#include "tools/output_file.hpp"
#include "tools/raw_audio.hpp"
#include "wavebake/register_replay.hpp"
#include "wavebake/wavebake_inputs.hpp"

#include <array>

namespace sound {

namespace {

constexpr std::size_t ARGUMENT_COUNT = 4;
constexpr int EXIT_FILE_FAILURE = 1;
constexpr int EXIT_USAGE = 2;

// The sound chip, rendering into the output file.
class ChipReplay : public ReplayTarget {
public:
    explicit ChipReplay(OutputFile& out) : out_(out) {}

    void write_register(uint32_t address, uint32_t value) override { spu_write(address, value); }

    // The stream is checked after every chunk, so a failed write ends the replay at the chunk
    // where it occurred.
    bool render(uint32_t frames) override {
        spu_render(buffer_.data(), static_cast<int>(frames));
        append_raw_audio(out_.stream(), buffer_.data(), static_cast<int>(frames));
        return out_.check();
    }

private:
    OutputFile& out_;
    // Holds two values per frame for the largest chunk the replay asks for.
    std::array<int16_t, 2 * REPLAY_CHUNK_FRAMES> buffer_{};
};

}  // namespace

int run_wavebake(const std::vector<std::string>& arguments, uint64_t memory_limit, std::ostream& errors) {
    if (arguments.size() < ARGUMENT_COUNT) {
        errors << WAVEBAKE_USAGE;
        return EXIT_USAGE;
    }
    if (arguments.size() > ARGUMENT_COUNT) {
        errors << WAVEBAKE_RESUME_UNSUPPORTED;
        return EXIT_USAGE;
    }
    // The chip is set up before the image is read into its RAM and before any register write
    // reaches it.
    spu_init();
    std::string failure;
    std::vector<RegWriteRecord> records;
    if (!load_sound_ram_image(arguments[0], failure) ||
        !read_events_file(arguments[1], memory_limit, records, failure)) {
        errors << failure;
        return EXIT_FILE_FAILURE;
    }
    const uint64_t total = read_decimal_digits(arguments[2]);
    // This check runs before OutputFile opens anything at the output path.
    if (const std::string clash = output_clash({arguments[0], arguments[1]}, {arguments[3]}); !clash.empty()) {
        errors << clash;
        return EXIT_FILE_FAILURE;
    }
    OutputFile out(arguments[3]);
    if (!out.open()) {
        errors << out.failure();
        return EXIT_FILE_FAILURE;
    }
    ChipReplay chip(out);
    // A stop during the replay and a failed close both report through the output file's failure
    // message.
    if (!replay_register_writes(records, total, chip) || !out.close()) {
        errors << out.failure();
        return EXIT_FILE_FAILURE;
    }
    return 0;
}

}  // namespace sound
