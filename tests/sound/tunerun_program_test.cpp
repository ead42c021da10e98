// The built tunerun program over the fake sound driver.

#include "sound/tunerun_program_fixture.hpp"

#include "core/input_file.hpp"
#include "tunerun/run_tunerun.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <sstream>

namespace sound::test {
namespace {

using fake_driver::ledger_register;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs the built tunerun program over the fixture's folder holding the fake driver, and checks
// exit codes, error text and three outputs. The outputs are raw audio at 4 bytes per frame, the
// per-tick trace and the optional register-write log. Log records are searched with find_write and
// values_written, and record positions are compared with the trace's frame counts so that each
// logged write falls on the start of its tick. Faults, refused outputs and unreadable inputs are
// driven through fixture options, environment variables and odd files such as pipes, links and
// devices. USAGE is the exact text expected for too few arguments.
constexpr char USAGE[] =
    "usage: tunerun KELM_CD.EXE SOUND.BIN music_id|sN[@bank] frames out.raw trace.bin [log.bin|-] [ntsc]\n";

bool exists(const std::string& path) { return std::filesystem::exists(path); }

// Index of the first log record writing the value to the register, or the
// log's size.
std::size_t find_write(const std::vector<RegWriteRecord>& records, uint32_t address, uint32_t value) {
    // Returning the size when nothing matches places a missing write after every found one, so an
    // EXPECT_LT order check fails when the write meant to come first is absent.
    const auto at = std::find_if(records.begin(), records.end(), [&](const RegWriteRecord& record) {
        return record.address == address && record.value == value;
    });
    return static_cast<std::size_t>(at - records.begin());
}

TEST_F(TunerunProgramTest, FewerThanSixArgumentsGiveTheUsageAndCreateNothing) {
    // No arguments and the first five arguments must fail alike, before either output file is
    // created.
    for (const std::size_t count : {0u, 5u}) {
        const std::vector<std::string> all{executable, archive, "12", "60", audio, trace};
        const ProgramRun run = tunerun(std::vector<std::string>(all.begin(), all.begin() + count));
        EXPECT_EQ(run.exit_code, 1) << count;
        EXPECT_EQ(run.errors, USAGE) << count;
        EXPECT_FALSE(exists(audio)) << count;
        EXPECT_FALSE(exists(trace)) << count;
    }
}

TEST_F(TunerunProgramTest, NoTicksGiveEmptyOutputsAndTheStartWritesAtPositionZero) {
    // Zero ticks still boot the driver and start the music, so every write lands at position 0.
    // The audio and trace files exist but are empty.
    const ProgramRun run = play("12", "0", log);
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(exists(audio));
    EXPECT_THAT(read_bytes(audio), IsEmpty());
    EXPECT_THAT(read_bytes(trace), IsEmpty());
    const std::vector<RegWriteRecord> records = read_log(log);
    ASSERT_FALSE(records.empty());
    for (const RegWriteRecord& record : records) EXPECT_EQ(record.position, 0u);
    EXPECT_THAT(values_written(records, ledger_register(fake_driver::BOOT)), ElementsAre(0xB001u, 0xB002u));
    EXPECT_THAT(values_written(records, ledger_register(fake_driver::MUSIC_NUMBER)), ElementsAre(12u));
    EXPECT_THAT(values_written(records, ledger_register(fake_driver::MUSIC_MODE)), ElementsAre(1u));
    EXPECT_THAT(values_written(records, ledger_register(fake_driver::EFFECT_NUMBER)), IsEmpty());
    EXPECT_THAT(values_written(records, ledger_register(fake_driver::BANK)), IsEmpty());
}

// A negative tick count and text without digits both run zero ticks and still exit 0.
TEST_F(TunerunProgramTest, NegativeOrUnreadableTickCountsRunNoTick) {
    for (const char* ticks : {"-5", "abc"}) {
        ASSERT_EQ(play("12", ticks).exit_code, 0) << ticks;
        EXPECT_THAT(read_bytes(trace), IsEmpty()) << ticks;
        EXPECT_THAT(read_bytes(audio), IsEmpty()) << ticks;
    }
}

struct EffectCase {
    const char* argument;
    std::vector<uint32_t> banks;  // bank selects made, each after storing its bank in RAM
};

class TunerunEffectTest : public TunerunProgramTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(TunerunEffectTest, StartsTheEffectAfterItsBankSelect) {
    const ProgramRun run = play(GetParam().argument, "0", log);
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const std::vector<RegWriteRecord> records = read_log(log);
    EXPECT_THAT(values_written(records, ledger_register(fake_driver::EFFECT_NUMBER)), ElementsAre(12u));
    // Each bank select shows up as the same value on both the BANK and BANK_WORD registers.
    EXPECT_THAT(values_written(records, ledger_register(fake_driver::BANK)), GetParam().banks);
    EXPECT_THAT(values_written(records, ledger_register(fake_driver::BANK_WORD)), GetParam().banks);
    EXPECT_THAT(values_written(records, ledger_register(fake_driver::MUSIC_NUMBER)), IsEmpty());
    EXPECT_THAT(values_written(records, ledger_register(fake_driver::VOLUME_NUMBER)), IsEmpty());
    // Order is checked only when a bank is expected, since find_write gives the log size when no
    // write matches.
    if (!GetParam().banks.empty()) {
        EXPECT_LT(find_write(records, ledger_register(fake_driver::BANK), GetParam().banks[0]),
                  find_write(records, ledger_register(fake_driver::EFFECT_NUMBER), 12));
    }
}

// Bank -1 selects nothing while bank 0 is selected, so 0 counts as a given bank.
INSTANTIATE_TEST_SUITE_P(Arguments, TunerunEffectTest,
                         ::testing::Values(EffectCase{"s12", {}}, EffectCase{"s12@3", {3}},
                                           EffectCase{"s12@-1", {}}, EffectCase{"s12@0", {0}}));

struct VolumeCase {
    const char* what;
    std::optional<std::string> setting;
    std::vector<uint32_t> left;  // the volume call's arguments; none without the call
    std::vector<uint32_t> right;
};

class TunerunVolumeTest : public TunerunProgramTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(TunerunVolumeTest, SetsTheEffectVolumeAfterItsStartWhenTheVariableIsSet) {
    // The setting is passed as an environment change, and the std::nullopt case expects no volume
    // call at all.
    const ProgramRun run = play(GetParam().what, "0", log, "", {{"TUNERUN_VOL", GetParam().setting}});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const std::vector<RegWriteRecord> records = read_log(log);
    // The volume call is expected once, for effect 12, exactly when the case lists left volumes.
    const std::vector<uint32_t> calls = GetParam().left.empty() ? std::vector<uint32_t>{} : std::vector<uint32_t>{12};
    EXPECT_THAT(values_written(records, ledger_register(fake_driver::VOLUME_NUMBER)), calls);
    EXPECT_THAT(values_written(records, ledger_register(fake_driver::VOLUME_LEFT)), GetParam().left);
    EXPECT_THAT(values_written(records, ledger_register(fake_driver::VOLUME_RIGHT)), GetParam().right);
    if (!calls.empty()) {
        EXPECT_LT(find_write(records, ledger_register(fake_driver::EFFECT_NUMBER), 12),
                  find_write(records, ledger_register(fake_driver::VOLUME_NUMBER), 12));
    }
}

// The variable sets a sound effect's volume alone: music plays without the call.
INSTANTIATE_TEST_SUITE_P(Settings, TunerunVolumeTest,
                         ::testing::Values(VolumeCase{"s12", std::nullopt, {}, {}}, VolumeCase{"s12", "100", {100}, {127}},
                                           VolumeCase{"s12", "", {127}, {127}}, VolumeCase{"s12", "100,64", {100}, {64}},
                                           VolumeCase{"s12", "x,64", {127}, {127}}, VolumeCase{"12", "100,64", {}, {}}));

// In sound-effect mode the sound-effect tick follows every tick, with the
// frames rendered before that tick as its position; music runs without it.
TEST_F(TunerunProgramTest, EffectTickFollowsEveryTick) {
    // The rate argument 0 fixes 735 frames per tick, so positions are plain multiples of 735.
    for (const auto& [what, counts] : std::vector<std::pair<std::string, std::vector<uint32_t>>>{
             {"s12", {1, 2, 3, 4, 5}}, {"12", {}}}) {
        ASSERT_EQ(play(what, "5", log, "0").exit_code, 0) << what;
        const std::vector<RegWriteRecord> records = read_log(log);
        EXPECT_THAT(values_written(records, ledger_register(fake_driver::EFFECT_TICKS)), counts) << what;
        // Each sound-effect tick sees the tick before it counted.
        EXPECT_THAT(values_written(records, ledger_register(fake_driver::TICKS_SEEN)), counts) << what;
        for (const RegWriteRecord& record : records) {
            if (record.address == ledger_register(fake_driver::EFFECT_TICKS)) {
                // Effect tick n is logged at the frames of the n-1 ticks before it: the third at
                // 735 × 2 = 1470.
                EXPECT_EQ(record.position, 735u * (record.value - 1)) << what;
            }
        }
    }
}

TEST_F(TunerunProgramTest, SixtyTicksAtSixtyPerSecondGiveOneSecondOfSound) {
    const ProgramRun run = play("12", "60", "-", "0");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const std::vector<uint8_t> sound = read_bytes(audio);
    // 60 ticks × 735 frames × 4 bytes gives 176400 bytes.
    EXPECT_EQ(sound.size(), 176'400u);
    EXPECT_FALSE(all_zero(sound));
    const std::vector<TickTraceRecord> ticks = read_trace(trace);
    ASSERT_EQ(ticks.size(), 60u);
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ(ticks[i].frames, 735u);
        EXPECT_EQ(ticks[i].driver_word_1, i + 1);  // the driver's tick counter
        EXPECT_EQ(ticks[i].driver_word_2, 1u);     // voice 0 has been keyed on
    }
    // Voice 0 sounds once its first frames have been rendered; no other does.
    EXPECT_EQ(ticks[0].voice_mask, 0u);
    EXPECT_EQ(ticks[1].voice_mask, 1u);
    // With "-" as the log argument no log file is created.
    EXPECT_FALSE(exists(log));
}

// With no rate argument and with 1, 60 ticks total 44234 frames, each tick 737 or 738, so the
// fractional remainder is carried rather than dropped.
TEST_F(TunerunProgramTest, DefaultRateCarriesTheFractionFromTickToTick) {
    for (const char* ntsc : {"", "1"}) {
        ASSERT_EQ(play("12", "60", "-", ntsc).exit_code, 0);
        // 44234 frames at 4 bytes each are 176936 bytes.
        EXPECT_EQ(read_bytes(audio).size(), 44'234u * 4);
        const std::vector<TickTraceRecord> ticks = read_trace(trace);
        ASSERT_EQ(ticks.size(), 60u);
        uint32_t total = 0;
        for (const TickTraceRecord& tick : ticks) {
            EXPECT_TRUE(tick.frames == 737 || tick.frames == 738) << tick.frames;
            total += tick.frames;
        }
        EXPECT_EQ(total, 44'234u);
    }
}

TEST_F(TunerunProgramTest, LogPositionsAreTheFramesRenderedBeforeEachTick) {
    ASSERT_EQ(play("12", "40", log).exit_code, 0);
    const std::vector<TickTraceRecord> ticks = read_trace(trace);
    // tick_starts begins at 0 and adds each tick's frames, so tick i starts at tick_starts[i] and
    // the last entry is the total frame count.
    std::vector<uint64_t> tick_starts{0};
    for (const TickTraceRecord& tick : ticks) tick_starts.push_back(tick_starts.back() + tick.frames);
    const uint64_t frames = read_bytes(audio).size() / 4;
    ASSERT_EQ(frames, tick_starts.back());

    const std::vector<RegWriteRecord> records = read_log(log);
    ASSERT_FALSE(records.empty());
    EXPECT_TRUE(std::is_sorted(records.begin(), records.end(),
                               [](const RegWriteRecord& a, const RegWriteRecord& b) { return a.position < b.position; }));
    for (const RegWriteRecord& record : records) {
        // binary_search works because tick_starts never decreases; each position must equal some
        // tick's start exactly.
        EXPECT_TRUE(std::binary_search(tick_starts.begin(), tick_starts.end(), record.position)) << record.position;
        EXPECT_EQ(record.value >> 16, 0u);
        // Every logged value fits in 16 bits and every address lies in the 1024-byte block from
        // 0x1F801C00.
        EXPECT_EQ(record.address & 0xFFFFFC00u, 0x1F801C00u);
    }
    // The driver writes a pitch at every tick: the last tick's writes carry
    // the frames before it.
    EXPECT_EQ(records.back().position, tick_starts[tick_starts.size() - 2]);
    EXPECT_LT(records.back().position, frames);
}

TEST_F(TunerunProgramTest, EffectSoundsFromTheFirstTick) {
    // Effect 7 in bank 2 runs with left volume 90 and right 80; driver_word_2 and the voice mask
    // read 2 here where music gave 1.
    ASSERT_EQ(play("s7@2", "40", log, "", {{"TUNERUN_VOL", "90,80"}}).exit_code, 0);
    const std::vector<TickTraceRecord> ticks = read_trace(trace);
    ASSERT_EQ(ticks.size(), 40u);
    EXPECT_EQ(ticks[0].driver_word_2, 2u);
    EXPECT_EQ(ticks[1].voice_mask, 2u);
    EXPECT_FALSE(all_zero(read_bytes(audio)));
    // The sound-effect tick after the first tick keys the effect's voice on,
    // at position 0, after the voice's volume was set.
    const std::vector<RegWriteRecord> records = read_log(log);
    // The write of 2 to 0x1F801D88 is the one this test treats as the key-on.
    const std::size_t key_on = find_write(records, 0x1F801D88, 2);
    ASSERT_LT(key_on, records.size());
    EXPECT_EQ(records[key_on].position, 0u);
    // The left volume 90 is written shifted left by 7 bits, which is 11520, and must come before
    // the key-on.
    EXPECT_LT(find_write(records, 0x1F801C10, 90 << 7), key_on);
}

TEST_F(TunerunProgramTest, RunsAreDeterministic) {
    // The second run writes over the same outputs, and its files must match the first run's byte
    // for byte.
    ASSERT_EQ(play("12", "30", log).exit_code, 0);
    const std::vector<uint8_t> first_audio = read_bytes(audio);
    const std::vector<uint8_t> first_trace = read_bytes(trace);
    const std::vector<uint8_t> first_log = read_bytes(log);
    ASSERT_EQ(play("12", "30", log).exit_code, 0);
    EXPECT_EQ(read_bytes(audio), first_audio);
    EXPECT_EQ(read_bytes(trace), first_trace);
    EXPECT_EQ(read_bytes(log), first_log);
}

TEST_F(TunerunProgramTest, SignedSlotFindsTheDriverState) {
    // A negative state_slot must still lead to the driver state: after 3 ticks the driver's tick
    // counter reads 3.
    write_driver({.fault = fake_driver::Fault::None, .state_slot = -2});
    ASSERT_EQ(play("12", "3").exit_code, 0);
    const std::vector<TickTraceRecord> ticks = read_trace(trace);
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_EQ(ticks[2].driver_word_1, 3u);
}

TEST_F(TunerunProgramTest, FileRequestTraceWhenAsked) {
    // With TUNERUN_TRACE set to 1, each file request is reported on the error stream and the run
    // still succeeds.
    const ProgramRun run = play("12", "0", "-", "", {{"TUNERUN_TRACE", "1"}});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.errors, "load_file sound.bin 0 +224 -> 80100000\n");
}

struct FaultCase {
    fake_driver::Fault fault;
    int exit_code;
    const char* message;
};

class TunerunFaultTest : public TunerunProgramTest, public ::testing::WithParamInterface<FaultCase> {};

// Each fault strikes at FAULT_TICK and ends the run. If that were tick 5, four ticks would remain:
// 4 trace records, 735 × 4 × 4 = 11760 audio bytes and a last log position of 735 × 3 = 2205.
TEST_P(TunerunFaultTest, FaultEndsTheRunWithItsCodeAndKeepsWhatWasWritten) {
    write_driver({.fault = GetParam().fault});
    const ProgramRun run = play("12", "60", log, "0");
    EXPECT_EQ(run.exit_code, GetParam().exit_code);
    EXPECT_EQ(run.errors, GetParam().message);
    // The ticks before the faulting one are traced and rendered.
    const std::vector<TickTraceRecord> ticks = read_trace(trace);
    ASSERT_EQ(ticks.size(), fake_driver::FAULT_TICK - 1);
    EXPECT_EQ(ticks.back().driver_word_1, fake_driver::FAULT_TICK - 1);
    const std::vector<uint8_t> sound = read_bytes(audio);
    EXPECT_EQ(sound.size(), 735u * 4 * (fake_driver::FAULT_TICK - 1));
    EXPECT_FALSE(all_zero(sound));
    // The last tick that ran wrote its registers at the frames before it.
    EXPECT_EQ(read_log(log).back().position, 735u * (fake_driver::FAULT_TICK - 2));
}

// Instruction faults end with code 3, and a request for a file that is not served ends with 7.
INSTANTIATE_TEST_SUITE_P(
    Faults, TunerunFaultTest,
    ::testing::Values(FaultCase{fake_driver::Fault::BadInstruction, 3, "bad op c4000000 at 80090c68\n"},
                      FaultCase{fake_driver::Fault::Break, 3, "break at 80090c68\n"},
                      FaultCase{fake_driver::Fault::ForeignFileRequest, 7, "load_file data\\music.bin not served\n"}));

// A log whose folder is missing is dropped without a message, and the run still traces all 5
// ticks.
TEST_F(TunerunProgramTest, LogThatCannotBeCreatedIsLeftOutSilently) {
    const std::string unreachable = folder.file("missing/log.bin");
    const ProgramRun run = play("12", "5", unreachable);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(read_trace(trace).size(), 5u);
}

// An output that is a game file or another output, by any path, is refused
// before any output is opened: nothing in the folder changes.
TEST_F(TunerunProgramTest, OutputThatIsAnInputOrAnotherOutputIsRefusedBeforeAnythingIsWritten) {
    // Symbolic links, a hard link and a path through .. reach the same files under other names, so
    // the check must compare files rather than path strings.
    const std::string link = folder.file("link.raw");
    std::filesystem::create_symlink(executable, link);
    const std::string hard_link = folder.file("hard.bin");
    std::filesystem::create_hard_link(archive, hard_link);
    std::filesystem::create_directory(folder.file("sub"));
    const std::string dotted_audio = folder.file("sub/../out.raw");
    const std::string link_to_trace = folder.file("to_trace.bin");
    std::filesystem::create_symlink(trace, link_to_trace);
    struct Case {
        std::string name;
        std::vector<std::string> outputs;  // audio, trace and the log argument
        std::string output;                // the output refused
        std::string other;                 // the file it would write over
        bool trace_exists = true;
    };
    // The refused output is the later argument, and the message names the earlier file it matches:
    // with audio given through dots, the trace argument out.raw is refused. A dangling link to a
    // trace not yet created is refused too.
    const std::vector<Case> cases = {
        {"audio is the executable", {executable, trace, "-"}, executable, executable},
        {"trace is the sound archive", {audio, archive, "-"}, archive, archive},
        {"log is the executable", {audio, trace, executable}, executable, executable},
        {"audio is a link to the executable", {link, trace, log}, link, executable},
        {"log is a hard link to the sound archive", {audio, trace, hard_link}, hard_link, archive},
        {"trace is the audio through dots", {dotted_audio, audio, log}, audio, dotted_audio},
        {"log is a link to the trace not created yet", {audio, trace, link_to_trace}, link_to_trace, trace, false},
    };
    for (const Case& c : cases) {
        // Each case first writes known contents, so any truncation or creation would show in the
        // folder comparison.
        folder.write("out.raw", {'o', 'l', 'd'});
        folder.write("log.bin", {'o', 'l', 'd'});
        if (c.trace_exists) {
            folder.write("trace.bin", {'o', 'l', 'd'});
        } else {
            // Removing the trace leaves link_to_trace dangling.
            std::filesystem::remove(trace);
        }
        const auto before = folder_contents(folder);
        std::vector<std::string> arguments{executable, archive, "12", "30"};
        arguments.insert(arguments.end(), c.outputs.begin(), c.outputs.end());
        const ProgramRun run = tunerun(arguments);
        EXPECT_EQ(run.exit_code, 1) << c.name;
        EXPECT_EQ(run.errors, c.output + ": the same file as " + c.other + ", which it would write over\n") << c.name;
        EXPECT_EQ(folder_contents(folder), before) << c.name;
    }
}

struct FailureCase {
    std::string name;
    std::vector<std::string> arguments;
    std::string message;
    bool input = false;                // fails before any output is created
    uint64_t file_size_limit = 0;      // bytes the run may write to a file; 0 for no limit
};

// Every failure with exit code 1 is one line naming the file and the reason.
TEST_F(TunerunProgramTest, EveryFileFailureIsOneLineNamingTheFileAndTheReason) {
    const std::string missing = folder.file("missing.bin");
    const std::string sub_folder = folder.file("folder");
    std::filesystem::create_directory(sub_folder);
    std::vector<uint8_t> bytes = fake_driver::executable();
    bytes.resize(1000);
    const std::string short_executable = folder.write("short.exe", bytes);
    const std::string pipe = folder.file("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // With a writer holding the pipe open, opening it to read does not wait.
    const int writer = ::open(pipe.c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    // No program writes this one: it is refused at once, not waited for.
    const std::string idle_pipe = folder.file("idle_pipe");
    ASSERT_EQ(::mkfifo(idle_pipe.c_str(), 0644), 0);
    const std::string unreachable = folder.file("missing/out.raw");
    // Input failures are reported in argument order, so a missing executable is named even when
    // the archive is a folder. Pipes fail with Illegal seek and /dev/null as not a regular file,
    // all before any output exists.
    std::vector<FailureCase> cases = {
        {"missing executable", {missing, archive, "12", "5", audio, trace}, missing + ": No such file or directory\n", true},
        {"missing archive", {executable, missing, "12", "5", audio, trace}, missing + ": No such file or directory\n", true},
        {"missing executable and folder as archive", {missing, sub_folder, "12", "5", audio, trace},
         missing + ": No such file or directory\n", true},
        {"folder as executable", {sub_folder, archive, "12", "5", audio, trace}, sub_folder + ": Is a directory\n", true},
        {"folder as archive", {executable, sub_folder, "12", "5", audio, trace}, sub_folder + ": Is a directory\n", true},
        {"executable shorter than its header", {short_executable, archive, "12", "5", audio, trace},
         short_executable + ": shorter than its 2048-byte header\n", true},
        {"pipe as executable", {pipe, archive, "12", "5", audio, trace}, pipe + ": Illegal seek\n", true},
        {"pipe as archive", {executable, pipe, "12", "5", audio, trace}, pipe + ": Illegal seek\n", true},
        {"idle pipe as executable", {idle_pipe, archive, "12", "5", audio, trace}, idle_pipe + ": Illegal seek\n", true},
        {"idle pipe as archive", {executable, idle_pipe, "12", "5", audio, trace}, idle_pipe + ": Illegal seek\n", true},
        {"device as archive", {executable, "/dev/null", "12", "5", audio, trace}, "/dev/null: not a regular file\n",
         true},
        {"audio that cannot be created", {executable, archive, "12", "5", unreachable, trace},
         unreachable + ": No such file or directory\n"},
        {"trace that cannot be created", {executable, archive, "12", "5", audio, unreachable},
         unreachable + ": No such file or directory\n"},
        // The program starts with SIGXFSZ at its default action.
        {"audio beyond the file size limit", {executable, archive, "12", "60", audio, trace},
         audio + ": File too large\n", false, 4096},
    };
    // Only where /dev/full exists, arguments 5, 6 and 7 are each pointed at it in turn. Unlike a
    // log that cannot be created, a log that cannot be written fails the run.
    if (exists("/dev/full")) {
        for (const std::size_t full : {4u, 5u, 6u}) {
            std::vector<std::string> arguments{executable, archive, "12", "5", audio, trace, log};
            arguments[full] = "/dev/full";
            cases.push_back({"full disk under argument " + std::to_string(full + 1), arguments,
                             "/dev/full: No space left on device\n"});
        }
    }
    for (const FailureCase& c : cases) {
        // Outputs are removed before each case so the existence checks reflect that run alone.
        for (const std::string& output : {audio, trace, log}) std::filesystem::remove(output);
        const ProgramRun run =
            run_program(TUNERUN_PROGRAM, c.arguments, folder, {}, {.file_size_bytes = c.file_size_limit, .seconds = 30});
        EXPECT_EQ(run.exit_code, 1) << c.name;
        EXPECT_EQ(run.errors, c.message) << c.name;
        if (c.input) {
            EXPECT_FALSE(exists(audio)) << c.name;
            EXPECT_FALSE(exists(trace)) << c.name;
            EXPECT_FALSE(exists(log)) << c.name;
        }
    }
    ::close(writer);
}

// A game file larger than memory is refused before anything is read; it is
// not read until the memory runs out.
TEST_F(TunerunProgramTest, GameFileTooLargeForMemoryIsRefused) {
    // 2^40 bytes is 1 TiB; the test is skipped on a machine whose physical memory could hold that.
    const uint64_t length = uint64_t{1} << 40;
    if (length <= physical_memory_bytes()) GTEST_SKIP() << "this machine could hold the file";
    const std::string huge = folder.file("huge.bin");
    const int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // ftruncate lengthens the file without writing data, so it is sparse where the filesystem
    // allows.
    const bool sparse = ::ftruncate(fd, static_cast<off_t>(length)) == 0;
    ::close(fd);
    if (!sparse) GTEST_SKIP() << "no sparse file of 2^40 bytes here: " << std::strerror(errno);
    for (const bool as_archive : {false, true}) {
        // The huge file is tried first as the executable and then as the archive, with the other
        // input left valid.
        const ProgramRun run = tunerun({as_archive ? executable : huge, as_archive ? huge : archive, "12", "5", audio, trace});
        EXPECT_EQ(run.exit_code, 1) << as_archive;
        EXPECT_EQ(run.errors, huge + ": too large to hold in memory\n") << as_archive;
        EXPECT_FALSE(exists(audio)) << as_archive;
    }
    std::filesystem::remove(huge);
}

// The limit is the caller's: a file just larger than it is refused.
TEST_F(TunerunProgramTest, GameFileLargerThanTheMemoryLimitIsRefused) {
    // run_tunerun runs in-process with a memory limit. A limit of size - 1 bytes refuses the
    // executable and exactly its size accepts it, so the limit is inclusive.
    const uint64_t size = std::filesystem::file_size(executable);
    std::ostringstream errors;
    EXPECT_EQ(run_tunerun({executable, archive, "12", "0", audio, trace}, nullptr, size - 1, errors), 1);
    EXPECT_EQ(errors.str(), executable + ": too large to hold in memory\n");
    std::ostringstream enough;
    EXPECT_EQ(run_tunerun({executable, archive, "12", "0", audio, trace}, nullptr, size, enough), 0) << enough.str();
}

}  // namespace
}  // namespace sound::test
