#include "patches/balance/random_stats.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/settings_codes.hpp"
#include "patches/random_stat_table.hpp"
#include "support/balance_fixture.hpp"
#include "support/game_file_fixture.hpp"
#include "support/randomizer_error.hpp"
#include "support/tiny_world.hpp"

namespace kelmora {
namespace {

using testing::BalanceFileBuilder;
using testing::BalanceFolder;
using testing::BalanceTier;

constexpr uint32_t SEED = 12345;
constexpr uint8_t HP_AND_ATTACK = STAT_TYPE_HP | STAT_TYPE_ATK;

// The lowest type of the table of both lists (mixed changes) with the
// percent and, when given, the unit power.
uint32_t type_with(int32_t percent, uint8_t unit_power = 0) {
    for (const auto& [type, entry] : make_random_stat_table(RANDOM_STATS_BOTH, SEED, false)) {
        if (entry.percent == percent && (unit_power == 0 || entry.unitPower == unit_power)) return type;
    }
    throw std::logic_error("no such type in the table");
}

// A value of a tier record before and after scaling.
struct Scaled {
    uint8_t before;
    uint8_t after;
};

// One type with its percent: hit points and attack powers, one tier per
// value.
struct TypeCase {
    uint32_t type;
    std::vector<Scaled> hp;
    std::vector<Scaled> power;
};

std::vector<TypeCase> rounding_cases() {
    return {
        // Above 100 a power of 1 becomes the unit power, not 2 by rounding.
        {type_with(150, 3),
         {{0, 0}, {1, 2}, {3, 5}, {169, 254}, {170, 255}, {200, 255}},
         {{0, 0}, {1, 3}, {2, 3}, {3, 5}, {200, 255}}},
        {type_with(150, 2), {{2, 3}}, {{1, 2}}},
        {type_with(50), {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {255, 128}}, {{1, 1}, {2, 1}, {5, 3}}},
        {type_with(100), {{1, 1}, {255, 255}}, {{1, 1}, {255, 255}}},
    };
}

// A balance file with the cases' tiers: tier k of a type holds hit points
// hp[k] and one attack of power power[k] (0 where a list is shorter).
struct CaseFile {
    BalanceFileBuilder builder;
    std::vector<uint32_t> first;  // the first record of each case

    explicit CaseFile(const std::vector<TypeCase>& cases) {
        for (const TypeCase& test : cases) {
            std::vector<BalanceTier> tiers(std::max(test.hp.size(), test.power.size()));
            for (std::size_t k = 0; k < tiers.size(); ++k) {
                tiers[k].maxHp = k < test.hp.size() ? test.hp[k].before : 0;
                tiers[k].attacks = {{7, k < test.power.size() ? test.power[k].before : uint8_t{0}}};
                tiers[k].damageResponses.fill(33);
            }
            first.push_back(builder.add_entry(test.type, tiers));
        }
    }

    // The file with the cases' values scaled where the stat types say.
    ByteArray expected(const std::vector<TypeCase>& cases, bool hp, bool attack) const {
        ByteArray bytes = builder.bytes;
        for (std::size_t c = 0; c < cases.size(); ++c) {
            constexpr uint32_t RECORD = 17;  // one attack
            for (std::size_t k = 0; k < cases[c].hp.size(); ++k) {
                if (hp) bytes[first[c] + RECORD * k + 2] = cases[c].hp[k].after;
            }
            for (std::size_t k = 0; k < cases[c].power.size(); ++k) {
                if (attack) bytes[first[c] + RECORD * k + 16] = cases[c].power[k].after;
            }
        }
        return bytes;
    }
};

TEST(RandomStats, ScalesHitPointsAndAttackPowers) {
    const std::vector<TypeCase> cases = rounding_cases();
    const CaseFile file(cases);
    ByteArray bytes = file.builder.bytes;
    randomize_balance_stats(bytes, RANDOM_STATS_BOTH, SEED, false, HP_AND_ATTACK);
    EXPECT_EQ(bytes, file.expected(cases, true, true));
}

TEST(RandomStats, StatTypesChooseWhatIsScaled) {
    const std::vector<TypeCase> cases = rounding_cases();
    const CaseFile file(cases);
    ByteArray hp_only = file.builder.bytes;
    randomize_balance_stats(hp_only, RANDOM_STATS_BOTH, SEED, false, STAT_TYPE_HP | STAT_TYPE_SPD);
    EXPECT_EQ(hp_only, file.expected(cases, true, false));
    // A power of 1 keeps 1 when attacks are not scaled.
    ByteArray attack_only = file.builder.bytes;
    randomize_balance_stats(attack_only, RANDOM_STATS_BOTH, SEED, false, STAT_TYPE_ATK);
    EXPECT_EQ(attack_only, file.expected(cases, false, true));

    for (const uint8_t types : {uint8_t{STAT_TYPE_SPD}, uint8_t{STAT_TYPE_NONE}}) {
        ByteArray unchanged = file.builder.bytes;
        EXPECT_EQ(randomize_balance_stats(unchanged, RANDOM_STATS_BOTH, SEED, false, types), 0u);
        EXPECT_EQ(unchanged, file.builder.bytes);
    }
    ByteArray off = file.builder.bytes;
    EXPECT_EQ(randomize_balance_stats(off, RANDOM_STATS_OFF, SEED, false, HP_AND_ATTACK), 0u);
    EXPECT_EQ(off, file.builder.bytes);
}

// A record that two entries share is scaled once, by the lower type; the
// count is that of the records scaled.
TEST(RandomStats, SharedRecordIsScaledOnce) {
    const uint32_t halved = type_with(50);
    const uint32_t raised = type_with(150);
    BalanceFileBuilder builder;
    const BalanceTier tier{.maxHp = 100, .attacks = {{0, 40}}};
    const uint32_t shared = builder.add_entry(std::min(halved, raised), {tier});
    builder.point(std::max(halved, raised), shared);
    ByteArray bytes = builder.bytes;
    // The shared record and the one that every other type points at.
    EXPECT_EQ(randomize_balance_stats(bytes, RANDOM_STATS_BOTH, SEED, false, HP_AND_ATTACK), 2u);
    const uint8_t expected = halved < raised ? 50 : 150;
    EXPECT_EQ(bytes[shared + 2], expected);
    EXPECT_EQ(bytes[shared + 16], halved < raised ? 20 : 60);
}

TEST(RandomStats, WalkEndsAfterSixtyFourRecords) {
    const uint32_t type = type_with(50);
    BalanceFileBuilder builder;
    const uint32_t first = builder.add_entry(type, std::vector<BalanceTier>(65, BalanceTier{.maxHp = 100}));
    ByteArray bytes = builder.bytes;
    randomize_balance_stats(bytes, RANDOM_STATS_BOTH, SEED, false, HP_AND_ATTACK);
    EXPECT_EQ(bytes[first + 63 * 15 + 2], 50);
    EXPECT_EQ(bytes[first + 64 * 15 + 2], 100);
}

TEST(RandomStats, RefusesFilesOutsideTheLayout) {
    const uint32_t type = type_with(150);
    struct Case {
        std::string what;
        ByteArray bytes;
        std::string message;
    };
    std::vector<Case> cases;
    ByteArray short_file(1023, 0);
    short_file.set_word(0, 1024);
    cases.push_back({"short file", short_file, "Random stats: unsupported BALANCE layout"});
    BalanceFileBuilder moved;
    moved.bytes.set_word(0, 1000);
    cases.push_back({"first entry", moved.bytes, "Random stats: unsupported BALANCE layout"});
    BalanceFileBuilder in_table;
    in_table.point(type, 1020);
    cases.push_back({"record in the table", in_table.bytes, "Random stats: record outside file"});
    // The last tier of the file says that another follows.
    BalanceFileBuilder open_chain;
    const uint32_t last = open_chain.add_entry(type, {BalanceTier{.maxHp = 10}});
    open_chain.bytes[last] = 0;
    cases.push_back({"tier past the end", open_chain.bytes, "Random stats: record outside file"});
    BalanceFileBuilder small;
    const uint32_t record = small.add_entry(type, {BalanceTier{.maxHp = 10, .attacks = {{1, 1}}}});
    small.bytes[record + 1] = 16;
    cases.push_back({"size below the attacks", small.bytes, "Random stats: invalid record size"});
    BalanceFileBuilder cut;
    cut.add_entry(type, {BalanceTier{.maxHp = 10, .attacks = {{1, 1}}}});
    cut.bytes.pop_back();
    cases.push_back({"record past the end", cut.bytes, "Random stats: invalid record size"});

    for (Case& test : cases) {
        EXPECT_EQ(randomizer_error([&] {
                      randomize_balance_stats(test.bytes, RANDOM_STATS_BOTH, SEED, false, HP_AND_ATTACK);
                  }),
                  test.message)
            << test.what;
    }
}

void run_patch(const WorkingFolder& folder, uint8_t stat_types) {
    TinyWorld tiny;
    BinaryFile archive(ByteArray{});
    PatchRandomStats(folder, RANDOM_STATS_BOTH, SEED, 1, stat_types).patch_data_file(archive, tiny.items, tiny.world);
}

TEST(RandomStats, PatchScalesTheBalanceFileOfTheWorkingFolder) {
    const ByteArray& stock = testing::stock_fixture_game_files().balance;
    BalanceFolder folder(stock);
    run_patch(folder.folder, HP_AND_ATTACK);
    ByteArray expected = stock;
    randomize_balance_stats(expected, RANDOM_STATS_BOTH, SEED, true, HP_AND_ATTACK);
    EXPECT_NE(expected, stock);
    EXPECT_EQ(folder.balance(), expected);
}

// Speed alone is the speed patch's business: the balance file stays as it
// was, byte for byte.
TEST(RandomStats, PatchWithSpeedAloneLeavesTheBalanceFile) {
    const ByteArray& stock = testing::stock_fixture_game_files().balance;
    BalanceFolder folder(stock);
    run_patch(folder.folder, STAT_TYPE_SPD);
    EXPECT_EQ(folder.balance(), stock);
}

TEST(RandomStats, FailingPatchSavesNothing) {
    BalanceFileBuilder builder;
    builder.point(type_with(150), 1020);
    BalanceFolder folder(builder.bytes);
    EXPECT_EQ(randomizer_error([&] { run_patch(folder.folder, HP_AND_ATTACK); }), "Random stats: record outside file");
    EXPECT_EQ(folder.balance(), builder.bytes);
}

}  // namespace
}  // namespace kelmora
