#include "gamefiles/global_strings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/child_process.hpp"
#include "support/out_of_range_message.hpp"
#include "support/randomizer_error.hpp"

namespace kelmora {
namespace {

// A file whose table holds the given entries (0xFFFF for the rest) over
// the given string data, which starts at 2048.
BinaryFile strings_file(const std::vector<std::uint16_t>& entries, const std::string& data) {
    BinaryFile file(ByteArray{});
    for (std::uint32_t i = 0; i < GLOBAL_STRING_COUNT; ++i) file.add_word(i < entries.size() ? entries[i] : 0xFFFF);
    file.add_string(data.data(), static_cast<std::uint32_t>(data.size()));
    return file;
}

TEST(GlobalStrings, ReadsEachStringAndAbsentOnesAsEmpty) {
    // Entries may share a string or point into the middle of one.
    const BinaryFile file = strings_file({2048, 0xFFFF, 2054, 2048, 2050}, std::string("Herbs\0Key\0", 10));
    const std::vector<std::string> strings = read_global_strings(file);
    ASSERT_EQ(strings.size(), GLOBAL_STRING_COUNT);
    EXPECT_EQ(strings[0], "Herbs");
    EXPECT_EQ(strings[1], "");
    EXPECT_EQ(strings[2], "Key");
    EXPECT_EQ(strings[3], "Herbs");
    EXPECT_EQ(strings[4], "rbs");
    EXPECT_EQ(strings[5], "");
}

TEST(GlobalStrings, AShortFileOrAStringPastItsEndFails) {
    const BinaryFile short_file(ByteArray(2047, 0xFF));
    const BinaryFile past_end = strings_file({2100}, std::string("Herbs\0", 6));
    const BinaryFile without_zero = strings_file({2048}, "Herbs");
    for (const BinaryFile* file : {&short_file, &past_end, &without_zero}) {
        EXPECT_EQ(out_of_range_message([&] { read_global_strings(*file); }), "vector");
    }
}

const std::string DAMAGED = "Game file 'DATA/ETC_USA.R' is damaged: ";

// strings_file, at the path of the global strings file.
BinaryFile named_strings_file(const std::vector<std::uint16_t>& entries, const std::string& data) {
    BinaryFile file = strings_file(entries, data);
    file.path = "DATA/ETC_USA.R";
    return file;
}

// Text of `length` letters a and its zero byte.
std::string ended_text(std::size_t length) { return std::string(length, 'a') + '\0'; }

TEST(GlobalStrings, StringsMustFitWhere16BitEntriesReachAsTheyStandAndWhenWrittenAgain) {
    struct Case {
        const char* what;
        std::vector<std::uint16_t> entries;
        std::string data;
        std::string fault;  // empty: the strings are read
    };
    const std::string past_reach = "string 0 runs past what 16-bit offsets address";
    const std::string written_past_reach =
        "its strings would reach past what 16-bit offsets address when each is stored once";
    const std::vector<Case> cases{
        // After the zero byte at 2048, as the file is written.
        {"a zero byte at 0xFFFF", {2049}, '\0' + ended_text(0xFFFF - 2049) + "more", ""},
        {"a zero byte at 0x10000", {2049}, '\0' + ended_text(0x10000 - 2049) + "more", past_reach},
        {"a string up to the end of a larger file", {2048}, std::string(0x10000, 'a'), past_reach},
        // Written again, the second string starts after the first.
        {"a string and the same string", {2048, 2048}, ended_text(40000), ""},
        {"a string and the string without its first letter", {2048, 2049}, ended_text(40000), written_past_reach},
    };
    for (const Case& test : cases) {
        const BinaryFile file = named_strings_file(test.entries, test.data);
        EXPECT_EQ(randomizer_error([&] { read_global_strings(file); }), test.fault.empty() ? "" : DAMAGED + test.fault)
            << test.what;
    }
}

TEST(GlobalStrings, EveryEntryAtOneLongStringFailsAtOnceInBoundedMemory) {
    // 1,024 entries at one string of a megabyte: copied for each, a gigabyte.
    const BinaryFile file = named_strings_file(std::vector<std::uint16_t>(GLOBAL_STRING_COUNT, 2048),
                                               ended_text(1u << 20));
    EXPECT_EQ(testing::in_child_process([] { testing::limit_address_space_growth(256u << 20); },
                                        [&] {
                                            read_global_strings(file);
                                            return std::string("read");
                                        }),
              "exception: " + DAMAGED + "string 0 runs past what 16-bit offsets address");
}

TEST(GlobalStrings, WritesEachDistinctStringOnceAfterOneZeroByte) {
    std::vector<std::string> strings(GLOBAL_STRING_COUNT);
    strings[0] = "Randomizer";
    strings[1] = "Randomizer";
    strings[3] = "Key";
    strings[1023] = "Randomizer";
    BinaryFile file(ByteArray{});
    write_global_strings(file, strings);

    ByteArray expected;
    for (std::uint32_t i = 0; i < GLOBAL_STRING_COUNT; ++i) {
        const bool randomizer = i == 0 || i == 1 || i == 1023;
        expected.add_word(randomizer ? 2049 : i == 3 ? 2060 : 2048);
    }
    const std::string data("\0Randomizer\0Key\0", 16);
    expected.add_string(data.data(), static_cast<std::uint32_t>(data.size()));
    EXPECT_EQ(static_cast<const ByteArray&>(file), expected);
    // An absent string of a stock file comes back pointing at the zero byte.
    EXPECT_EQ(read_global_strings(file), strings);
}

TEST(GlobalStrings, AStringThatWouldStartAtTheAbsentMarkFailsBeforeAnythingIsWritten) {
    // The data holds the zero byte and two strings with their zero bytes,
    // so the third string starts at 2048 + 1 + 31,743 + (length + 1). An
    // entry of 0xFFFF would read back as an absent string, so 0xFFFE is the
    // last start that is written.
    struct Case {
        std::size_t length;
        std::uint32_t start;
        bool written;
    };
    const Case cases[] = {{31741, 0xFFFE, true}, {31742, 0xFFFF, false}, {31743, 0x10000, false}};
    for (const Case& test : cases) {
        std::vector<std::string> strings(GLOBAL_STRING_COUNT);
        strings[0] = std::string(31742, 'a');
        strings[1] = std::string(test.length, 'b');
        strings[2] = "c";
        ASSERT_EQ(GLOBAL_STRING_DATA + 1 + 31743 + test.length + 1, test.start);
        BinaryFile file(ByteArray{7});
        const std::string message = randomizer_error([&] { write_global_strings(file, strings); });
        if (test.written) {
            EXPECT_EQ(message, "") << test.start;
            EXPECT_EQ(file.get_word(1 + 4), test.start);
            // Read back, the last string is there, not absent.
            const BinaryFile written(file.slice(1, static_cast<std::uint32_t>(file.size())));
            EXPECT_EQ(read_global_strings(written), strings);
        } else {
            EXPECT_EQ(message, "Global strings file is too big for its string offsets to be expressed as words")
                << test.start;
            EXPECT_EQ(static_cast<const ByteArray&>(file), ByteArray{7}) << test.start;
        }
    }
}

}  // namespace
}  // namespace kelmora
