#include "tunerun/run_tunerun.hpp"

#include "core/input_file.hpp"
#include "core/interpreter.hpp"
#include "core/spu.hpp"
#include "core/tick_frames.hpp"
#include "tools/distinct_outputs.hpp"
#include "tools/output_file.hpp"
#include "tools/raw_audio.hpp"
#include "tunerun/tick_trace.hpp"
#include "tunerun/tunerun_arguments.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sound {

namespace {

constexpr int EXIT_FAILURE_CODE = 1;
constexpr int RENDER_BUFFER_FRAMES = 2048;
constexpr uint32_t MUSIC_MODE = 1;
// Where the driver keeps the sound-effect bank (a RAM address).
constexpr uint32_t SOUND_EFFECT_BANK_WORD = 0x801D7DC4;

// Points the interpreter's log and fault stream at the run's own, and back
// when the run ends, however it ends.
class InterpreterStreams {
public:
    explicit InterpreterStreams(std::ostream& errors) : saved_faults_(g_fault_stream) { g_fault_stream = &errors; }
    ~InterpreterStreams() {
        g_log = nullptr;
        g_fault_stream = saved_faults_;
    }
    InterpreterStreams(const InterpreterStreams&) = delete;
    InterpreterStreams& operator=(const InterpreterStreams&) = delete;

private:
    std::ostream* saved_faults_;
};

// Starts the music or the sound effect; 0, or the code of a driver fault.
int32_t start_sound(const PlayRequest& play, const char* volume_setting) {
    const auto number = static_cast<uint32_t>(play.number);
    if (!play.sound_effect) return call(DRIVER_MUSIC_START, number, MUSIC_MODE, 0);
    if (play.bank && *play.bank >= 0) {
        const auto bank = static_cast<uint32_t>(*play.bank);
        wrm(SOUND_EFFECT_BANK_WORD, bank, 4);
        if (const int32_t code = call(DRIVER_SFX_BANK, bank, 0, 0)) return code;
    }
    if (const int32_t code = call(DRIVER_SFX_START, number, 0, 0)) return code;
    if (!volume_setting) return 0;
    const SoundEffectVolume volume = read_sound_effect_volume(volume_setting);
    return call(DRIVER_SFX_VOLUME, number, static_cast<uint32_t>(volume.left), static_cast<uint32_t>(volume.right));
}

// Reads the executable and the sound archive whole and lays the executable
// into RAM; the report of the first failure, or empty.
std::string load_game_files(const TunerunArguments& run, uint64_t memory_limit) {
    if (const InputResult read = read_whole_file(run.executable_path, memory_limit, g_exe); !read.failure.empty())
        return read.failure;
    if (!lay_executable_image())
        return input_failure(run.executable_path, "shorter than its " + std::to_string(EXE_HEADER_BYTES) + "-byte header");
    return read_whole_file(run.sound_archive_path, memory_limit, g_sound).failure;
}

// The files a run writes.
struct RunOutputs {
    OutputFile audio;
    OutputFile trace;
    std::optional<OutputFile> log;

    std::array<OutputFile*, 3> files() { return {&audio, &trace, log ? &*log : nullptr}; }

    // The first failed output's message, or empty.
    std::string failure() {
        for (OutputFile* file : files())
            if (file && !file->check()) return file->failure();
        return {};
    }

    // Closes every output; the first failure's message, or empty.
    std::string close() {
        std::string message;
        for (OutputFile* file : files())
            if (file && !file->close() && message.empty()) message = file->failure();
        return message;
    }
};

// Runs the ticks, tracing and rendering after each; 0, the code of a driver
// fault, or 1 when an output cannot be written.
int run_ticks(const TunerunArguments& run, RunOutputs& outputs, std::ostream& errors) {
    if (run.ticks <= 0) return 0;
    const uint32_t state_address = driver_state_address();
    std::array<int16_t, 2 * RENDER_BUFFER_FRAMES> buffer{};
    double fraction = 0.0;
    for (int32_t tick = 0; tick < run.ticks; ++tick) {
        if (const int32_t code = call(DRIVER_TICK, 0, 0, 0)) return code;
        if (run.play.sound_effect)
            if (const int32_t code = call(DRIVER_SFX_TICK, 0, 0, 0)) return code;
        const uint32_t frames = next_tick_frames(fraction, run.frames_per_tick);
        append_tick_trace_record(outputs.trace.stream(), trace_tick(state_address, frames));
        for (uint32_t done = 0; done < frames;) {
            const int n = static_cast<int>(std::min<uint32_t>(frames - done, RENDER_BUFFER_FRAMES));
            spu_render(buffer.data(), n);
            append_raw_audio(outputs.audio.stream(), buffer.data(), n);
            done += static_cast<uint32_t>(n);
        }
        g_sample += frames;
        if (const std::string message = outputs.failure(); !message.empty()) {
            errors << message;
            return EXIT_FAILURE_CODE;
        }
    }
    return 0;
}

}  // namespace

int run_tunerun(const std::vector<std::string>& arguments, const char* volume_setting, uint64_t memory_limit,
                std::ostream& errors) {
    const std::optional<TunerunArguments> run = read_tunerun_arguments(arguments);
    if (!run) {
        errors << TUNERUN_USAGE;
        return EXIT_FAILURE_CODE;
    }
    InterpreterStreams streams(errors);
    g_sample = 0;
    if (const std::string failure = load_game_files(*run, memory_limit); !failure.empty()) {
        errors << failure;
        return EXIT_FAILURE_CODE;
    }

    std::vector<std::string> written{run->audio_path, run->trace_path};
    if (run->log_path) written.push_back(*run->log_path);
    if (const std::string clash = output_clash({run->executable_path, run->sound_archive_path}, written);
        !clash.empty()) {
        errors << clash;
        return EXIT_FAILURE_CODE;
    }

    RunOutputs outputs{OutputFile(run->audio_path), OutputFile(run->trace_path), std::nullopt};
    for (OutputFile* file : {&outputs.audio, &outputs.trace}) {
        if (!file->open()) {
            errors << file->failure();
            return EXIT_FAILURE_CODE;
        }
    }
    if (run->log_path) {
        // A log that cannot be created is left out without a message.
        outputs.log.emplace(*run->log_path);
        if (outputs.log->open()) {
            g_log = &outputs.log->stream();
        } else {
            outputs.log.reset();
        }
    }

    int32_t code = boot_driver();
    if (code == 0) code = start_sound(run->play, volume_setting);
    if (code == 0) code = run_ticks(*run, outputs, errors);
    g_log = nullptr;
    if (code != 0) return code;
    if (const std::string message = outputs.close(); !message.empty()) {
        errors << message;
        return EXIT_FAILURE_CODE;
    }
    return 0;
}

}  // namespace sound
