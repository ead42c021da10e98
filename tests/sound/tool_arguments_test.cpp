// The numbers and arguments of the sound tools' command lines.

#include "tools/decimal_numbers.hpp"
#include "tunerun/tunerun_arguments.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sound {
namespace {

// Checks, case by case, how command-line text for the sound tools becomes numbers and requests. It
// covers the C-style signed reader, the bare unsigned digit reader, the sN[@bank] play request,
// the left,right effect volume and the whole tunerun argument list. Each table pairs an input text
// with its expected result and streams the text into failure messages, so a failing case names
// itself.
TEST(CDecimal, ReadsAsTheCRuntimeDoes) {
    struct Case {
        const char* text;
        int32_t value;
        std::size_t end;
    };
    // Whitespace and one sign are skipped before the digits and counted in end, so "  \t\n-7x"
    // ends at 6. Overflow clamps to INT32_MAX or INT32_MIN but still consumes every digit, giving
    // ends of 23 and 24. A sign not followed by a digit consumes nothing.
    const Case cases[] = {
        {"12", 12, 2},
        {"  \t\n-7x", -7, 6},
        {"+42,5", 42, 3},
        {"007", 7, 3},
        {"2147483647", INT32_MAX, 10},
        {"2147483648", INT32_MAX, 10},
        {"99999999999999999999999", INT32_MAX, 23},
        {"-2147483648", INT32_MIN, 11},
        {"-99999999999999999999999", INT32_MIN, 24},
        {"", 0, 0},
        {"abc", 0, 0},
        {"-", 0, 0},
        {"+ 5", 0, 0},
        {" ", 0, 0},
        {"0x10", 0, 1},
    };
    for (const Case& c : cases) {
        const DecimalRead read = read_c_decimal(c.text);
        EXPECT_EQ(read.value, c.value) << c.text;
        EXPECT_EQ(read.end, c.end) << c.text;
        // has_digits follows a nonzero end: whitespace alone, as in " ", still leaves end at 0.
        EXPECT_EQ(read.has_digits, c.end != 0) << c.text;
    }
}

TEST(DecimalDigits, ReadsDigitsFromTheFirstCharacter) {
    // Unlike read_c_decimal, no whitespace or sign is accepted, and values past UINT64_MAX
    // saturate rather than wrap.
    const std::pair<const char*, uint64_t> cases[] = {
        {"44100", 44100},
        {"18446744073709551615", UINT64_MAX},
        {"18446744073709551616", UINT64_MAX},
        {"99999999999999999999999999", UINT64_MAX},
        {"12x", 12},
        {"", 0},
        {"-1", 0},
        {"+1", 0},
        {" 1", 0},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(read_decimal_digits(text), value) << text;
}

TEST(TunerunArguments, PlayRequests) {
    struct Case {
        const char* text;
        PlayRequest request;
    };
    // Only a lowercase s selects an effect, so "S12" reads as a plain number and gives 0. An @
    // yields a bank even without digits ("s12@" gives 0), and text after a second @ is ignored.
    const Case cases[] = {
        {"12", {false, 12, std::nullopt}},
        {"-3", {false, -3, std::nullopt}},
        {"abc", {false, 0, std::nullopt}},
        {"S12", {false, 0, std::nullopt}},
        {"s12", {true, 12, std::nullopt}},
        {"s12@3", {true, 12, 3}},
        {"s12@-1", {true, 12, -1}},
        {"s12@", {true, 12, 0}},
        {"s@4", {true, 0, 4}},
        {"s12@3@4", {true, 12, 3}},
        {"s", {true, 0, std::nullopt}},
    };
    for (const Case& c : cases) EXPECT_EQ(read_play_request(c.text), c.request) << c.text;
}

TEST(TunerunArguments, SoundEffectVolumeReadsLeftCommaRight) {
    struct Case {
        const char* text;
        SoundEffectVolume volume;
    };
    // The right value is read only when a comma directly follows readable left digits; otherwise
    // it stays 127. An unreadable left keeps both at 127, and values are not clamped.
    const Case cases[] = {
        {"100", {100, 127}}, {"", {127, 127}},     {"100,64", {100, 64}}, {" 5, 6", {5, 6}},
        {"5 ,6", {5, 127}},  {"x,5", {127, 127}},  {",5", {127, 127}},    {"5,", {5, 127}},
        {"-1,300", {-1, 300}},
    };
    for (const Case& c : cases) EXPECT_EQ(read_sound_effect_volume(c.text), c.volume) << c.text;
}

TEST(TunerunArguments, FewerThanSixAreNotEnough) {
    EXPECT_FALSE(read_tunerun_arguments({"a", "b", "12", "60", "out"}));
    EXPECT_TRUE(read_tunerun_arguments({"a", "b", "12", "60", "out", "trace"}));
}

TEST(TunerunArguments, OptionalLogAndRate) {
    const std::vector<std::string> six{"exe", "snd", "s3@1", "60", "out", "trace"};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> all = six;
        all.insert(all.end(), more.begin(), more.end());
        return *read_tunerun_arguments(all);
    };
    const TunerunArguments plain = with({});
    EXPECT_EQ(plain.executable_path, "exe");
    EXPECT_EQ(plain.sound_archive_path, "snd");
    EXPECT_EQ(plain.play, (PlayRequest{true, 3, 1}));
    EXPECT_EQ(plain.ticks, 60);
    EXPECT_EQ(plain.audio_path, "out");
    EXPECT_EQ(plain.trace_path, "trace");
    EXPECT_EQ(plain.log_path, std::nullopt);
    EXPECT_EQ(plain.frames_per_tick, FRAMES_PER_TICK);

    EXPECT_EQ(with({"-"}).log_path, std::nullopt);
    EXPECT_EQ(with({"log.bin"}).log_path, "log.bin");
    // An eighth argument reading 0 selects 735 frames per tick. Any other value, including 1 and
    // negatives, keeps FRAMES_PER_TICK, and a ninth argument is ignored.
    EXPECT_EQ(with({"-", "0"}).frames_per_tick, 735.0);
    EXPECT_EQ(with({"-", "1"}).frames_per_tick, FRAMES_PER_TICK);
    EXPECT_EQ(with({"-", "-2"}).frames_per_tick, FRAMES_PER_TICK);
    // Text without digits reads as 0.
    EXPECT_EQ(with({"-", "ntsc"}).frames_per_tick, 735.0);
    EXPECT_EQ(with({"-", "1", "0"}).frames_per_tick, FRAMES_PER_TICK);
}

}  // namespace
}  // namespace sound
