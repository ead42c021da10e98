/*
 * Tests apply_balance_overrides, which writes overrides into the bytes of a balance file, and
 * PatchBalanceOverrides, which does so to the balance file of a working folder. OverrideFile uses
 * BalanceFileBuilder to build valid entries, an entry that shares a record, and entries whose
 * records are out of range or too small. Each test compares the whole file afterwards: either
 * exactly the overridden bytes changed, or on any failure no byte changed, even where an earlier
 * override in the same list was valid.
 */
#include "patches/balance/balance_overrides.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/balance_fixture.hpp"
#include "support/randomizer_error.hpp"
#include "support/tiny_world.hpp"

namespace kelmora {
namespace {

using nlohmann::ordered_json;
using testing::BalanceFileBuilder;
using testing::BalanceTier;

// Entry 10 has two tiers (two attacks, then one attack and two more
// bytes), entry 11 one tier without attacks, entry 12 shares entry 10's
// records; entries 20 to 23 point at records that do not fit.
struct OverrideFile {
    BalanceFileBuilder builder;
    // The offset in the file of entry 10's first tier record.
    uint32_t entry10 = 0;
    uint32_t entry11 = 0;

    OverrideFile() {
        BalanceTier first{
            .maxHp = 50, .damageResponses = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, .attacks = {{3, 4}, {5, 6}}};
        // restSize adds two bytes after the single attack, which tier 1 of entry 10 must keep.
        BalanceTier second{.maxHp = 60, .attacks = {{7, 8}}, .restSize = 2};
        entry10 = builder.add_entry(10, {first, second});
        entry11 = builder.add_entry(11, {BalanceTier{.maxHp = 70}});
        // Entry 12 points at entry 10's record, so overriding both writes one record twice.
        builder.point(12, entry10);
        // Entry 20 points at offset 1000, inside the table before the first record.
        builder.point(20, 1000);
        // Size 15, too small for its two attacks.
        ByteArray short_record = balance_record_bytes(BalanceTier{.maxHp = 1, .attacks = {{1, 1}, {2, 2}}});
        // Byte 1 holds the record size: 15 covers the fixed part but not the 4 bytes of two
        // attacks, which need 19.
        short_record[1] = 15;
        builder.point(21, builder.append(short_record));
        // A record whose 19 bytes run past the end of the file, and one
        // whose header does.
        ByteArray cut = balance_record_bytes(BalanceTier{.maxHp = 1, .attacks = {{1, 1}, {2, 2}}});
        // One byte short of 19, and appended last, so the record runs past the end of the file.
        cut.resize(18);
        builder.point(22, builder.append(cut));
        // Fourteen bytes before the end leave no room for the 15-byte fixed part of a record.
        builder.point(23, static_cast<uint32_t>(builder.bytes.size()) - 14);
    }
};

ordered_json parse(const std::string& text) { return ordered_json::parse(text); }

TEST(BalanceOverrides, WriteTheGivenFieldsOfTheNamedTiers) {
    OverrideFile file;
    ByteArray bytes = file.builder.bytes;
    // The entry 11 override gives an empty attack list to a tier that has no attacks, so it writes
    // nothing and changes no byte.
    apply_balance_overrides(bytes, parse(R"([
        {"entry": 10, "maxHp": 99},
        {"entry": 10, "tier": 1, "damageResponses": [21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31],
         "attacks": [{"attribute": 9, "power": 200}]},
        {"entry": 11, "attacks": []}])"));

    ByteArray expected = file.builder.bytes;
    // maxHp is byte 2 of a tier record.
    expected[file.entry10 + 2] = 99;
    // Tier 1 starts 19 bytes after tier 0: the 15-byte fixed part plus two 2-byte attacks.
    const uint32_t tier1 = file.entry10 + 19;
    // The 11 damage responses are bytes 3 to 13 of the record.
    for (uint32_t i = 0; i < 11; ++i) expected[tier1 + 3 + i] = static_cast<uint8_t>(21 + i);
    // The first attack's attribute is byte 15 and its power byte 16.
    expected[tier1 + 15] = 9;
    expected[tier1 + 16] = 200;
    EXPECT_EQ(bytes, expected);
}

// Each failure names the first fault, and the file keeps every byte
// although an override before the failing one was fine.
TEST(BalanceOverrides, AFailureLeavesTheFileAsItWas) {
    struct Case {
        std::string overrides;  // after a valid override of entry 11
        std::string message;
    };
    // Entry 10 has only tiers 0 and 1, and each attack list must keep its length. The last case
    // repeats the leading override of entry 11, whose default tier is 0.
    const std::vector<Case> cases{
        {R"({"entry": 10, "tier": 2, "maxHp": 1})", "Balance tier does not exist"},
        {R"({"entry": 12, "maxHp": 1}, {"entry": 10, "maxHp": 2})", "Balance overrides alias the same record"},
        {R"({"entry": 10, "attacks": []})", "Balance attack count cannot change"},
        {R"({"entry": 10, "tier": 1, "attacks": [{"attribute": 1, "power": 1}, {"attribute": 1, "power": 1}]})",
         "Balance attack count cannot change"},
        {R"({"entry": 20, "maxHp": 1})", "Balance record outside file"},
        {R"({"entry": 23, "maxHp": 1})", "Balance record outside file"},
        {R"({"entry": 21, "maxHp": 1})", "Invalid balance record size"},
        {R"({"entry": 22, "maxHp": 1})", "Invalid balance record size"},
        {R"({"entry": 10, "maxHp": 256})", "Balance override requires an integer in range 0..255"},
        {R"({"entry": 11, "tier": 0, "maxHp": 2})", "Duplicate balance entry/tier override"},
    };
    const OverrideFile file;
    for (const Case& test : cases) {
        ByteArray bytes = file.builder.bytes;
        // Every case starts with a valid override of entry 11, so the check below catches that
        // override being written before the later one fails.
        const ordered_json overrides = parse(R"([{"entry": 11, "maxHp": 1}, )" + test.overrides + "]");
        EXPECT_EQ(randomizer_error([&] { apply_balance_overrides(bytes, overrides); }), test.message)
            << test.overrides;
        // The bytes must equal the built file even though the entry 11 override came first and was
        // valid.
        EXPECT_EQ(bytes, file.builder.bytes) << test.overrides;
    }
}

TEST(BalanceOverrides, RefuseAnotherLayout) {
    const std::string message = "Unsupported BALANCE table layout";
    const ordered_json overrides = parse(R"([{"entry": 1, "maxHp": 1}])");
    // The first word names offset 1024, but the file is only 1023 bytes long.
    ByteArray short_file(1023, 0);
    short_file.set_word(0, 1024);
    EXPECT_EQ(randomizer_error([&] { apply_balance_overrides(short_file, overrides); }), message);
    ByteArray moved_table = BalanceFileBuilder().bytes;
    // A first word of 1026 is refused as another layout.
    moved_table.set_word(0, 1026);
    EXPECT_EQ(randomizer_error([&] { apply_balance_overrides(moved_table, overrides); }), message);
}

TEST(BalanceOverrides, PatchSavesTheBalanceFileOnlyWhenEveryOverrideApplies) {
    TinyWorld tiny;
    BinaryFile archive(ByteArray{});
    const OverrideFile file;
    testing::BalanceFolder folder(file.builder.bytes);

    // The first override is valid, the second points outside the file; the balance file on disk
    // must stay as built.
    PatchBalanceOverrides failing(folder.folder, parse(R"([{"entry": 11, "maxHp": 1}, {"entry": 20, "maxHp": 1}])"));
    EXPECT_EQ(randomizer_error([&] { failing.patch_data_file(archive, tiny.items, tiny.world); }),
              "Balance record outside file");
    EXPECT_EQ(folder.balance(), file.builder.bytes);

    // With only the valid override the patch saves the file, changing only entry 11's maxHp.
    PatchBalanceOverrides patch(folder.folder, parse(R"([{"entry": 11, "maxHp": 1}])"));
    patch.patch_data_file(archive, tiny.items, tiny.world);
    ByteArray expected = file.builder.bytes;
    expected[file.entry11 + 2] = 1;
    EXPECT_EQ(folder.balance(), expected);
}

}  // namespace
}  // namespace kelmora
