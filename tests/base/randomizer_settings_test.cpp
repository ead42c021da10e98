/*
 * Checks the default values of RandomizerSettings and the rules of validate, which throws a
 * RandomizerException whose text names the first rule broken. Each case starts from settings that
 * pass and changes one or two fields. That way a message pins down a single rule, and a case with
 * two broken fields shows which rule is checked first.
 */
#include "base/randomizer_settings.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/randomizer_exception.hpp"

namespace kelmora {
namespace {

// Defaults alone fail for lacking the Cloth Armor, so both required items are added to give
// settings that pass.
RandomizerSettings valid_settings() {
    RandomizerSettings settings;
    settings.startingInventory = {ITEM_ID_CLOTH_ARMOR, ITEM_ID_SHORT_BOOTS};
    return settings;
}

// Gives the exception's text, or an empty text when validate returns; an exception of any other
// type escapes and fails the test.
std::string validation_message(const RandomizerSettings& settings) {
    try {
        settings.validate();
    } catch (const RandomizerException& e) {
        return e.what();
    }
    return "";
}

TEST(RandomizerSettings, DefaultsOnlyAreNotValid) {
    EXPECT_EQ(validation_message(RandomizerSettings{}), "Starting inventory must at least contain the Cloth Armor");
}

TEST(RandomizerSettings, DefaultValues) {
    const RandomizerSettings s;
    EXPECT_TRUE(s.originalGameBalance);
    EXPECT_EQ(s.statTypes, 3);
    EXPECT_EQ(s.dreamPriority, 50);
    EXPECT_EQ(s.kingSnowDeathCount, 20);
    EXPECT_EQ(s.startingHealth, 10);
    EXPECT_EQ(s.casinoWinCountForLastReward, 4);
    EXPECT_EQ(s.crestCount, 7);
    // balanceOverrides starts as an empty JSON array, not as null.
    EXPECT_TRUE(s.balanceOverrides.is_array());
    EXPECT_TRUE(s.balanceOverrides.empty());
    for (uint8_t count : s.itemsDistributions) EXPECT_EQ(count, 0);
}

// Bounds are inclusive: crest count 0 to 7, health 1 to 50, mana up to 4, gold up to 9999, casino
// wins 1 to 4. Crest is checked before health. With both items missing, as in the defaults, the
// Cloth Armor message comes first.
TEST(RandomizerSettings, ValidationRulesInOrder) {
    struct Case {
        std::string name;
        std::function<void(RandomizerSettings&)> change;
        std::string message;  // empty: passes
    };
    const std::vector<Case> cases = {
        {"valid", [](RandomizerSettings&) {}, ""},
        {"crest 0", [](RandomizerSettings& s) { s.crestCount = 0; }, ""},
        {"crest 8 wins over health 0",
         [](RandomizerSettings& s) { s.crestCount = 8; s.startingHealth = 0; },
         "Crest count cannot be above 7"},
        {"health 0", [](RandomizerSettings& s) { s.startingHealth = 0; }, "Starting health must be between 1 and 50"},
        {"health 1", [](RandomizerSettings& s) { s.startingHealth = 1; }, ""},
        {"health 50", [](RandomizerSettings& s) { s.startingHealth = 50; }, ""},
        {"health 51", [](RandomizerSettings& s) { s.startingHealth = 51; }, "Starting health must be between 1 and 50"},
        {"mana 4", [](RandomizerSettings& s) { s.startingMana = 4; }, ""},
        {"mana 5", [](RandomizerSettings& s) { s.startingMana = 5; }, "Starting mana cannot be above 4"},
        {"gold 9999", [](RandomizerSettings& s) { s.startingGold = 9999; }, ""},
        {"gold 10000", [](RandomizerSettings& s) { s.startingGold = 10000; }, "Starting gold cannot be above 9999"},
        {"casino 0", [](RandomizerSettings& s) { s.casinoWinCountForLastReward = 0; },
         "Casino win count for last reward must be between 1 and 4"},
        {"casino 1", [](RandomizerSettings& s) { s.casinoWinCountForLastReward = 1; }, ""},
        {"casino 4", [](RandomizerSettings& s) { s.casinoWinCountForLastReward = 4; }, ""},
        {"casino 5", [](RandomizerSettings& s) { s.casinoWinCountForLastReward = 5; },
         "Casino win count for last reward must be between 1 and 4"},
        {"boots only", [](RandomizerSettings& s) { s.startingInventory = {ITEM_ID_SHORT_BOOTS}; },
         "Starting inventory must at least contain the Cloth Armor"},
        {"armor only", [](RandomizerSettings& s) { s.startingInventory = {ITEM_ID_CLOTH_ARMOR}; },
         "Starting inventory must at least contain the Short Boots"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one case's change from reaching the next.
        RandomizerSettings settings = valid_settings();
        c.change(settings);
        EXPECT_EQ(validation_message(settings), c.message) << c.name;
    }
}

}  // namespace
}  // namespace kelmora
