#include "support/settings_comparison.hpp"

#include <gtest/gtest.h>

namespace kelmora {

void expect_settings_equal(const RandomizerSettings& actual, const RandomizerSettings& expected) {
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
    KELMORA_EXPECT_FIELD(itemSourcesWithoutProgression);
#undef KELMORA_EXPECT_FIELD
}

}  // namespace kelmora
