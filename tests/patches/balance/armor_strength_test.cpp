#include "patches/balance/armor_strength.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/balance_fixture.hpp"
#include "support/randomizer_error.hpp"
#include "support/tiny_world.hpp"

namespace kelmora {
namespace {

using testing::BalanceFileBuilder;
using testing::BalanceFolder;
using testing::BalanceTier;

// One damage response of the reference (entry 47) and of the armours
// (entries 48 to 50), with what the armours' response becomes.
struct ResponseCase {
    uint8_t reference;
    uint8_t armor;
    uint8_t half;             // entries 48 and 49
    uint8_t quarter;          // entries 48 and 49
    uint8_t thirdHalf;        // entry 50
    uint8_t thirdQuarter;     // entry 50
};

// One case per damage response.
constexpr std::array<ResponseCase, 11> CASES{{
    {40, 30, 35, 37, 33, 37},
    {40, 40, 40, 40, 40, 40},  // equal to the reference
    {30, 40, 40, 40, 40, 40},  // above it
    {70, 30, 30, 30, 30, 30},  // reference of 64 or more
    {64, 10, 10, 10, 10, 10},
    {63, 0, 31, 47, 21, 42},
    {10, 9, 9, 10, 9, 10},  // a gap of one: halves round up
    {63, 62, 62, 63, 62, 63},
    {20, 5, 12, 16, 10, 15},
    {0, 0, 0, 0, 0, 0},
    {255, 254, 254, 254, 254, 254},
}};

struct ArmorFile {
    BalanceFileBuilder builder;
    std::array<uint32_t, 4> records{};  // entries 47 to 50

    ArmorFile() {
        BalanceTier reference{.maxHp = 100};
        BalanceTier armor{.maxHp = 100, .attacks = {{1, 1}}};
        for (std::size_t i = 0; i < CASES.size(); ++i) {
            reference.damageResponses[i] = CASES[i].reference;
            armor.damageResponses[i] = CASES[i].armor;
        }
        records[0] = builder.add_entry(47, {reference});
        for (uint32_t entry = 48; entry <= 50; ++entry) records[entry - 47] = builder.add_entry(entry, {armor});
    }

    // The file after the armours' responses became the chosen ones.
    ByteArray expected(uint8_t ResponseCase::*first_two, uint8_t ResponseCase::*third) const {
        ByteArray bytes = builder.bytes;
        for (std::size_t i = 0; i < CASES.size(); ++i) {
            bytes[records[1] + 3 + i] = CASES[i].*first_two;
            bytes[records[2] + 3 + i] = CASES[i].*first_two;
            bytes[records[3] + 3 + i] = CASES[i].*third;
        }
        return bytes;
    }
};

void run_patch(const WorkingFolder& folder, uint8_t divisor) {
    TinyWorld tiny;
    BinaryFile archive(ByteArray{});
    PatchArmorStrength(folder, divisor).patch_data_file(archive, tiny.items, tiny.world);
}

TEST(ArmorStrength, HalfStrength) {
    const ArmorFile file;
    BalanceFolder folder(file.builder.bytes);
    run_patch(folder.folder, 2);
    EXPECT_EQ(folder.balance(), file.expected(&ResponseCase::half, &ResponseCase::thirdHalf));
}

TEST(ArmorStrength, QuarterStrength) {
    const ArmorFile file;
    BalanceFolder folder(file.builder.bytes);
    run_patch(folder.folder, 4);
    EXPECT_EQ(folder.balance(), file.expected(&ResponseCase::quarter, &ResponseCase::thirdQuarter));
}

// The file stays as it was saved before, also when the records before the
// failing one were already changed in memory.
TEST(ArmorStrength, FailuresSaveNothing) {
    struct Case {
        std::string what;
        ByteArray bytes;
        std::string message;
    };
    std::vector<Case> cases;
    ArmorFile file;
    ByteArray short_file(1023, 0);
    short_file.set_word(0, 1024);
    cases.push_back({"short file", short_file, "Armor strength: unsupported BALANCE layout"});
    ByteArray moved_table = file.builder.bytes;
    moved_table.set_word(0, 1040);
    cases.push_back({"table not followed by a record", moved_table, "Armor strength: unsupported BALANCE layout"});
    ByteArray inside_table = file.builder.bytes;
    inside_table.set_word(2 * 50, 1022);
    cases.push_back({"entry 50 inside the table", inside_table, "Armor strength: balance record outside file"});
    ByteArray past_end = file.builder.bytes;
    past_end.set_word(2 * 49, static_cast<uint32_t>(past_end.size()) - 14);
    cases.push_back({"entry 49 past the end", past_end, "Armor strength: balance record outside file"});

    for (const Case& test : cases) {
        BalanceFolder folder(test.bytes);
        EXPECT_EQ(randomizer_error([&] { run_patch(folder.folder, 2); }), test.message) << test.what;
        EXPECT_EQ(folder.balance(), test.bytes) << test.what;
    }
}

}  // namespace
}  // namespace kelmora
