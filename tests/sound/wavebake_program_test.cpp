// The built wavebake program.

#include "fake_sound_driver.hpp"
#include "sound/sound_tool_support.hpp"

#include "core/spu.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace sound::test {
namespace {

using ::testing::IsEmpty;

// The exact text expected on the error stream for three or no arguments; the tests compare it byte
// for byte.
constexpr char USAGE[] = "usage: wavebake ram.bin events.bin samples out.raw\n";

// Voice 0 over the fake driver's looping sample, and the key-on that starts it.
const std::vector<RegWriteRecord> VOICE_SET_UP = {
    {0, SPU_CONTROL, 0x8000},
    {0, SPU_MAIN_VOL_L, 0x3FFF},
    {0, SPU_MAIN_VOL_R, 0x3FFF},
    {0, spu_voice_reg(0, SPU_VOICE_START), fake_driver::SAMPLE_BASE / 8},
    {0, spu_voice_reg(0, SPU_VOICE_PITCH), 0x0900},
    {0, spu_voice_reg(0, SPU_VOICE_ADSR_LO), 0x0A8F},
    {0, spu_voice_reg(0, SPU_VOICE_ADSR_HI), 0x1FC8},
    {0, spu_voice_reg(0, SPU_VOICE_VOL_L), 0x3000},
    {0, spu_voice_reg(0, SPU_VOICE_VOL_R), 0x2000},
};

// Adds a key-on of voice 0 (value 1 in the low key-on register) at the given frame after the
// set-up records, which all sit at frame 0. For example, with_key_on_at(1500) gives ten records,
// and only the last waits until frame 1500.
std::vector<RegWriteRecord> with_key_on_at(uint64_t position) {
    std::vector<RegWriteRecord> records = VOICE_SET_UP;
    records.push_back({position, SPU_KEY_ON_LO, 1});
    return records;
}

// The chip rendered one frame at a time, each record applied before the
// first frame at or after its position once every record before it is in.
std::vector<uint8_t> rendered_frame_by_frame(const std::vector<uint8_t>& ram_image,
                                             const std::vector<RegWriteRecord>& records, uint64_t total) {
    // Resets the chip first, so each call starts from the same state whatever an earlier call
    // left.
    spu_init();
    // Copies at most SPU_RAM_BYTES. A shorter image fills only its own length, and the rest keeps
    // what spu_init left.
    std::copy(ram_image.begin(), ram_image.begin() + std::min<std::size_t>(ram_image.size(), SPU_RAM_BYTES),
              spu_get_ram());
    std::vector<uint8_t> bytes;
    std::size_t next = 0;
    for (uint64_t frame = 0; frame < total; ++frame) {
        // Records are taken strictly in order. The loop stops at the first record whose position
        // lies beyond the frame, so later records with smaller positions wait behind it. Records
        // at or past total are never applied.
        while (next < records.size() && records[next].position <= frame) {
            // Only the low 16 bits of the value reach the chip.
            spu_write(records[next].address, records[next].value & 0xFFFF);
            ++next;
        }
        int16_t samples[2];
        // One frame gives two samples, left then right.
        spu_render(samples, 1);
        for (const int16_t sample : samples) {
            // Each sample is stored low byte first, so each frame takes 4 bytes. For example, -2
            // (0xFFFE) becomes FE FF.
            bytes.push_back(static_cast<uint8_t>(sample & 0xFF));
            // The cast to uint16_t comes before the shift, so the high byte carries no
            // sign-extended bits.
            bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(sample) >> 8));
        }
    }
    return bytes;
}

// Each test gets a fresh temporary folder with the fake driver's RAM image written as ram.bin.
// events.bin and out.raw are only paths until something writes them.
class WavebakeProgramTest : public ::testing::Test {
protected:
    ProgramRun wavebake(const std::vector<std::string>& arguments) {
        return run_program(WAVEBAKE_PROGRAM, arguments, folder);
    }

    // Replays the records over total frames and returns what the program wrote.
    std::vector<uint8_t> bake(const std::vector<RegWriteRecord>& records, const std::string& total) {
        // Overwrites events.bin on every call, so one test can bake several record lists.
        write_records(events, records);
        const ProgramRun run = wavebake({ram, events, total, audio});
        // These are EXPECTs, not ASSERTs, so a failed run still returns whatever out.raw holds for
        // the caller to compare.
        EXPECT_EQ(run.exit_code, 0) << run.errors;
        EXPECT_EQ(run.errors, "");
        return read_bytes(audio);
    }

    TempFolder folder;
    const std::vector<uint8_t> ram_image = fake_driver::sound_ram_image();
    const std::string ram = folder.write("ram.bin", ram_image);
    const std::string events = folder.file("events.bin");
    const std::string audio = folder.file("out.raw");
};

// Three and zero arguments get the usage text. Five get their own refusal. None of the three runs
// creates the output.
TEST_F(WavebakeProgramTest, WrongArgumentCountsEndWithCodeTwo) {
    const ProgramRun three = wavebake({ram, events, "10"});
    EXPECT_EQ(three.exit_code, 2);
    EXPECT_EQ(three.errors, USAGE);
    const ProgramRun none = wavebake({});
    EXPECT_EQ(none.exit_code, 2);
    EXPECT_EQ(none.errors, USAGE);
    const ProgramRun five = wavebake({ram, events, "10", audio, "voices.bin"});
    EXPECT_EQ(five.exit_code, 2);
    EXPECT_EQ(five.errors, "wavebake: voice-state resume is not supported\n");
    EXPECT_FALSE(std::filesystem::exists(audio));
}

// A total of 0 still creates the output file, left empty.
TEST_F(WavebakeProgramTest, ZeroSamplesGiveAnEmptyOutput) {
    EXPECT_THAT(bake(with_key_on_at(0), "0"), IsEmpty());
    EXPECT_TRUE(std::filesystem::exists(audio));
}

// 3000 frames × 2 channels × 2 bytes = 12,000 bytes, all zero because the reset chip is given no
// writes.
TEST_F(WavebakeProgramTest, EmptyEventsFileRendersTheResetChip) {
    const std::vector<uint8_t> sound = bake({}, "3000");
    EXPECT_EQ(sound.size(), 12'000u);
    EXPECT_TRUE(all_zero(sound));
}

// With the key-on at frame 1500, the first 1500 × 4 = 6000 bytes are silent, and the whole output
// matches the frame-by-frame reference.
TEST_F(WavebakeProgramTest, EachWriteTakesEffectAtItsFrame) {
    const std::vector<RegWriteRecord> records = with_key_on_at(1500);
    const std::vector<uint8_t> sound = bake(records, "3000");
    EXPECT_EQ(sound, rendered_frame_by_frame(ram_image, records, 3000));
    EXPECT_TRUE(all_zero({sound.begin(), sound.begin() + 1500 * 4}));
    EXPECT_FALSE(all_zero(sound));
}

TEST_F(WavebakeProgramTest, RecordWaitsForTheOnesBeforeItInTheFile) {
    // The key-on at 1,000 follows a pitch write at 2,000 in the file, so it
    // takes effect at 2,000.
    std::vector<RegWriteRecord> records = VOICE_SET_UP;
    records.push_back({2000, spu_voice_reg(0, SPU_VOICE_PITCH), 0x1000});
    records.push_back({1000, SPU_KEY_ON_LO, 1});
    const std::vector<uint8_t> sound = bake(records, "3000");
    EXPECT_TRUE(all_zero({sound.begin(), sound.begin() + 2000 * 4}));
    // The reference with the key-on moved to 2000 must match, which shows the program never
    // applies the 1000 out of file order.
    std::vector<RegWriteRecord> at_2000 = records;
    at_2000.back().position = 2000;
    EXPECT_EQ(sound, rendered_frame_by_frame(ram_image, at_2000, 3000));
}

// Frames run from 0 to 2999, so a record at 3000 could only apply before a frame that is never
// rendered.
TEST_F(WavebakeProgramTest, RecordsAtOrBeyondTheTotalAreNeverApplied) {
    const std::vector<uint8_t> sound = bake(with_key_on_at(3000), "3000");
    EXPECT_EQ(sound.size(), 12'000u);
    EXPECT_TRUE(all_zero(sound));
}

TEST_F(WavebakeProgramTest, BytesAfterTheLastWholeRecordAreIgnored) {
    std::vector<RegWriteRecord> records = with_key_on_at(0);
    write_records(events, records);
    std::vector<uint8_t> bytes = read_bytes(events);
    // Four bytes are fewer than a whole 16-byte record, so the program must drop them and render
    // as if they were absent.
    bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    folder.write("events.bin", bytes);
    const ProgramRun run = wavebake({ram, events, "2000", audio});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(read_bytes(audio), rendered_frame_by_frame(ram_image, records, 2000));
}

TEST_F(WavebakeProgramTest, TwentyByteEventsFileHoldsOneRecord) {
    const RegWriteRecord record{0, SPU_CONTROL, 0x8000};
    // The encoded record is 16 bytes, so 16 + 4 = 20 bytes hold one whole record and a tail that
    // is ignored.
    const auto encoded = encode_reg_write_record(record);
    std::vector<uint8_t> bytes(encoded.begin(), encoded.end());
    bytes.insert(bytes.end(), {1, 2, 3, 4});
    folder.write("events.bin", bytes);
    // The chip is enabled but no voice sounds: silence of the right length.
    const ProgramRun run = wavebake({ram, events, "100", audio});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    // 100 frames × 4 bytes = 400.
    EXPECT_EQ(read_bytes(audio).size(), 400u);
}

TEST_F(WavebakeProgramTest, ShortImageFillsOnlyItsOwnLength) {
    // Without the sample's second half the looping voice plays a different sound.
    const std::vector<uint8_t> half(ram_image.begin(), ram_image.begin() + fake_driver::SAMPLE_BASE + 64);
    folder.write("ram.bin", half);
    const std::vector<RegWriteRecord> records = with_key_on_at(0);
    EXPECT_EQ(bake(records, "2000"), rendered_frame_by_frame(half, records, 2000));
    EXPECT_NE(read_bytes(audio), rendered_frame_by_frame(ram_image, records, 2000));
}

TEST_F(WavebakeProgramTest, SamplesArgumentIsReadUpToItsFirstNonDigit) {
    write_records(events, {});
    // "100x" gives 100 frames. "abc", "-5" and " 7" all give 0 frames and still exit with 0, so a
    // sign or a leading space counts as a non-digit.
    for (const auto& [text, frames] : std::vector<std::pair<std::string, std::size_t>>{
             {"100x", 100}, {"abc", 0}, {"-5", 0}, {" 7", 0}}) {
        ASSERT_EQ(wavebake({ram, events, text, audio}).exit_code, 0) << text;
        EXPECT_EQ(read_bytes(audio).size(), 4 * frames) << text;
    }
}

// The reason the system gives for reading the file, or empty when it can be
// read.
std::string read_failure(const std::string& path) {
    // A failed open returns its reason at once. Otherwise one byte is read to find files that open
    // but refuse reading.
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return std::strerror(errno);
    char byte = 0;
    const bool failed = ::read(fd, &byte, 1) < 0;
    // Saved before close, which may change errno.
    const int error = errno;
    ::close(fd);
    return failed ? std::strerror(error) : "";
}

// Every case must exit with 1 and print "path: reason". Only the image's check comes first when
// both inputs are bad.
TEST_F(WavebakeProgramTest, FilesThatCannotBeReadAreNamed) {
    write_records(events, {});
    const std::string missing = folder.file("missing.bin");
    const std::string unreachable = folder.file("missing/out.raw");
    // A folder may report a length far beyond memory; it is named for what
    // it is.
    const std::string sub_folder = folder.file("folder");
    std::filesystem::create_directory(sub_folder);
    // No program writes the pipe: it is refused at once, not waited for.
    const std::string idle_pipe = folder.file("idle_pipe");
    // The pipe is created with mode 0644 and never opened for writing by the test.
    ASSERT_EQ(::mkfifo(idle_pipe.c_str(), 0644), 0);
    std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{missing, events, "10", audio}, missing + ": No such file or directory\n"},
        {{ram, missing, "10", audio}, missing + ": No such file or directory\n"},
        // The image is read first.
        {{missing, sub_folder, "10", audio}, missing + ": No such file or directory\n"},
        {{sub_folder, events, "10", audio}, sub_folder + ": Is a directory\n"},
        {{ram, sub_folder, "10", audio}, sub_folder + ": Is a directory\n"},
        {{idle_pipe, events, "10", audio}, idle_pipe + ": Illegal seek\n"},
        {{ram, idle_pipe, "10", audio}, idle_pipe + ": Illegal seek\n"},
        {{"/dev/zero", events, "10", audio}, "/dev/zero: not a regular file\n"},
        {{ram, events, "10", unreachable}, unreachable + ": No such file or directory\n"},
    };
    // A kernel file that opens but cannot be read.
    const std::string unreadable = "/proc/self/clear_refs";
    // Added only where the running system really refuses the read, and with the system's own
    // reason.
    if (const std::string reason = read_failure(unreadable); !reason.empty())
        cases.push_back({{unreadable, events, "10", audio}, unreadable + ": " + reason + "\n"});
    // A kernel file that reports a page as its length but holds less.
    const std::string short_file = "/sys/kernel/mm/transparent_hugepage/enabled";
    // Added only on systems that have this file.
    if (std::filesystem::exists(short_file))
        cases.push_back({{ram, short_file, "10", audio}, short_file + ": short events file\n"});
    for (const auto& [arguments, message] : cases) {
        const ProgramRun run = run_program(WAVEBAKE_PROGRAM, arguments, folder, {}, {.seconds = 30});
        EXPECT_EQ(run.exit_code, 1) << message;
        EXPECT_EQ(run.errors, message);
    }
    // No case may create out.raw. The unreachable output lies in a folder that does not exist.
    EXPECT_FALSE(std::filesystem::exists(audio));
}

// An output that is an input, by any path, is refused before it is opened:
// nothing in the folder changes.
TEST_F(WavebakeProgramTest, OutputThatIsAnInputIsRefusedBeforeAnythingIsWritten) {
    write_records(events, with_key_on_at(0));
    const std::string link = folder.file("link.raw");
    // The link names events.bin by another path, so the program must resolve paths to files and
    // not just compare their text.
    std::filesystem::create_symlink(events, link);
    const auto before = folder_contents(folder);
    // Three cases: the output is events.bin itself, ram.bin itself, and a link to events.bin. The
    // message names the output as given and the input it matches.
    for (const auto& [output, input] : std::vector<std::pair<std::string, std::string>>{
             {events, events}, {ram, ram}, {link, events}}) {
        const ProgramRun run = wavebake({ram, events, "1000", output});
        EXPECT_EQ(run.exit_code, 1) << output;
        EXPECT_EQ(run.errors, output + ": the same file as " + input + ", which it would write over\n");
        // The whole folder listing must be unchanged, so no file is created or truncated.
        EXPECT_EQ(folder_contents(folder), before) << output;
    }
}

TEST_F(WavebakeProgramTest, OutputThatCannotBeWrittenIsAFailure) {
    write_records(events, with_key_on_at(0));
    // 44,100 frames would take 176,400 bytes, far past the 4096-byte limit, so the write fails
    // with "File too large".
    const ProgramRun limited = run_program_with_file_size_limit(WAVEBAKE_PROGRAM, {ram, events, "44100", audio}, folder, 4096);
    EXPECT_EQ(limited.exit_code, 1);
    EXPECT_EQ(limited.errors, audio + ": File too large\n");
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const ProgramRun run = wavebake({ram, events, "44100", "/dev/full"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.errors, "/dev/full: No space left on device\n");
}

// A length of 2^40 bytes does not fit 32 bits and its records do not fit
// memory: the file is refused, not read as empty.
TEST_F(WavebakeProgramTest, EventsFileTooLargeForMemoryIsRefused) {
    // 2^40 bytes / 16 = 2^36 records. Their size in memory is compared with the physical memory,
    // and the test skips where it would fit.
    const uint64_t length = uint64_t{1} << 40;
    if (length / 16 * sizeof(RegWriteRecord) <= static_cast<uint64_t>(::sysconf(_SC_PHYS_PAGES)) *
                                                     static_cast<uint64_t>(::sysconf(_SC_PAGE_SIZE)))
        GTEST_SKIP() << "this machine could hold the file";
    const int fd = ::open(events.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // ftruncate gives the file this length without writing data. Filesystems that refuse it make
    // the test skip.
    const bool sparse = ::ftruncate(fd, static_cast<off_t>(length)) == 0;
    ::close(fd);
    if (!sparse) GTEST_SKIP() << "no sparse file of 2^40 bytes here: " << std::strerror(errno);
    const ProgramRun run = wavebake({ram, events, "10", audio});
    // Removed right after the run, before the expectations.
    std::filesystem::remove(events);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.errors, events + ": too large to hold in memory\n");
    EXPECT_FALSE(std::filesystem::exists(audio));
}

}  // namespace
}  // namespace sound::test
