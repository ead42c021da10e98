/*
 * Compares two settings records field by field under GoogleTest, and builds a record that sets
 * every field the comparison checks. The checks are non-fatal EXPECT_EQ, so one call reports every
 * field that differs instead of stopping at the first.
 */
#include "support/settings_comparison.hpp"

#include <gtest/gtest.h>

namespace kelmora {

void expect_settings_equal(const RandomizerSettings& actual, const RandomizerSettings& expected) {
// The field's name is streamed after each check, so a failure names it: #field turns the argument
// into text, e.g. KELMORA_EXPECT_FIELD(seed) prints "seed". The macro is undefined after the last
// check so it does not leak into code below.
#define KELMORA_EXPECT_FIELD(field) EXPECT_EQ(actual.field, expected.field) << #field
    KELMORA_EXPECT_FIELD(originalGameBalance);
    KELMORA_EXPECT_FIELD(megalithsEnabledOnStart);
    KELMORA_EXPECT_FIELD(skipLastDungeon);
    KELMORA_EXPECT_FIELD(lakeShrineEarly);
    KELMORA_EXPECT_FIELD(splitBootsEffects);
    KELMORA_EXPECT_FIELD(progressiveItems);
    KELMORA_EXPECT_FIELD(dreamDungeonMode);
    KELMORA_EXPECT_FIELD(instantText);
    KELMORA_EXPECT_FIELD(enemyRandomization);
    KELMORA_EXPECT_FIELD(removeDreamCutscenes);
    KELMORA_EXPECT_FIELD(olenDream);
    KELMORA_EXPECT_FIELD(randomDoors);
    KELMORA_EXPECT_FIELD(fastLoads);
    KELMORA_EXPECT_FIELD(removeArmor);
    KELMORA_EXPECT_FIELD(randomStats);
    KELMORA_EXPECT_FIELD(statChanges);
    KELMORA_EXPECT_FIELD(statTypes);
    KELMORA_EXPECT_FIELD(statColors);
    KELMORA_EXPECT_FIELD(dreamProgressionWeight);
    KELMORA_EXPECT_FIELD(dreamPriority);
    KELMORA_EXPECT_FIELD(armorStrength);
    KELMORA_EXPECT_FIELD(balanceOverrides);
    KELMORA_EXPECT_FIELD(kingSnowDeathCount);
    KELMORA_EXPECT_FIELD(startingHealth);
    KELMORA_EXPECT_FIELD(startingMana);
    KELMORA_EXPECT_FIELD(startingGold);
    KELMORA_EXPECT_FIELD(casinoWinCountForLastReward);
    KELMORA_EXPECT_FIELD(moneyDrops);
    KELMORA_EXPECT_FIELD(itemGilderValues);
    KELMORA_EXPECT_FIELD(seed);
    KELMORA_EXPECT_FIELD(allowSpoilerLog);
    KELMORA_EXPECT_FIELD(crestCount);
    KELMORA_EXPECT_FIELD(itemsDistributions);
    KELMORA_EXPECT_FIELD(startingInventory);
    KELMORA_EXPECT_FIELD(fixedItemSources);
    // A field of RandomizerSettings that is not listed here is never compared; a new field needs a
    // line here and a value in settings_off_defaults.
    KELMORA_EXPECT_FIELD(itemSourcesWithoutProgression);
#undef KELMORA_EXPECT_FIELD
}

RandomizerSettings settings_off_defaults() {
    // Starts from the default record and overwrites the same fields the comparison checks, in the
    // same order, so the two lists can be read side by side.
    RandomizerSettings settings;
    settings.originalGameBalance = false;
    settings.megalithsEnabledOnStart = false;
    settings.skipLastDungeon = false;
    settings.lakeShrineEarly = true;
    settings.splitBootsEffects = false;
    settings.progressiveItems = false;
    settings.dreamDungeonMode = true;
    settings.instantText = true;
    settings.enemyRandomization = ENEMIES_SHUFFLE;
    settings.removeDreamCutscenes = true;
    settings.olenDream = false;
    settings.randomDoors = true;
    settings.fastLoads = false;
    settings.removeArmor = true;
    settings.randomStats = RANDOM_STATS_BOTH;
    settings.statChanges = true;
    settings.statTypes = STAT_TYPE_SPD;
    settings.statColors = STAT_COLORS_RANDOM;
    settings.dreamProgressionWeight = 3;
    settings.dreamPriority = DREAM_PRIORITY_HIGH;
    settings.armorStrength = ARMOR_HALF;
    settings.balanceOverrides = nlohmann::ordered_json::parse(R"([{"entry":9,"maxHp":1}])");
    settings.kingSnowDeathCount = 3;
    settings.startingHealth = 40;
    settings.startingMana = 2;
    settings.startingGold = 500;
    settings.casinoWinCountForLastReward = 1;
    settings.moneyDrops = false;
    settings.itemGilderValues = {{4, 300}};
    settings.seed = 99;
    settings.allowSpoilerLog = false;
    settings.crestCount = 2;
    // fill gives every entry of the distributions the same value.
    settings.itemsDistributions.fill(5);
    settings.startingInventory = {1, 2, 3};
    settings.fixedItemSources = {{7, 8}};
    settings.itemSourcesWithoutProgression = {11, 12};
    return settings;
}

}  // namespace kelmora
