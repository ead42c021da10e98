#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/randomizer_settings.hpp"
#include "patches/patch_list.hpp"
#include "support/every_option_settings.hpp"

namespace kelmora {
namespace {

using nlohmann::ordered_json;

// Every patch class in the order in which their edits land.
const std::vector<std::string_view> ALL_PATCHES{
    "PatchNewGame", "PatchFixMapInconsistencies", "PatchFixWrongMapTransitions", "PatchApplyItemSources",
    "PatchNeutralizeMapVariantChanges", "PatchNeutralizeFlags", "PatchChangeFlagChecks",
    "PatchAllowUsingConsumablesWhileFull", "PatchRemoveUselessCephas", "PatchRemoveCutscenes",
    "PatchSetKingSnowDeathCount", "PatchRemoveItemsFanfare", "PatchFixItemNamesInTextboxes", "PatchApplyHintText",
    "PatchRemoveNavaInstances", "PatchRemoveVideos", "PatchEditCredits", "PatchApplyShopsText",
    "PatchApplyItemsInfo", "PatchEditGlobalStrings", "PatchAdaptBlueChest", "PatchSetCasinoWinCount",
    "PatchLakeShrineEarly", "PatchSplitBootsEffects", "PatchProgressiveItems", "PatchOriginalGameBalance",
    "PatchBalanceOverrides", "PatchArmorStrength", "PatchRandomStats", "PatchInstantText", "PatchFastLoads",
    "PatchDreamCutscenes", "PatchRandomizeEnemies", "PatchDreamDungeon", "PatchRandomSpeed", "PatchStatColors"};
constexpr std::size_t UNCONDITIONAL = 22;

const WorkingFolder FOLDER;

RandomizerSettings every_option_off() {
    RandomizerSettings settings;
    settings.lakeShrineEarly = false;
    settings.splitBootsEffects = false;
    settings.progressiveItems = false;
    settings.originalGameBalance = false;
    settings.instantText = false;
    settings.fastLoads = false;
    settings.dreamDungeonMode = false;
    settings.balanceOverrides = ordered_json::array();
    settings.armorStrength = ARMOR_FULL;
    settings.randomStats = RANDOM_STATS_OFF;
    settings.enemyRandomization = ENEMIES_OFF;
    // Would build the speed and colour patches if random stats were on.
    settings.statTypes = STAT_TYPE_HP | STAT_TYPE_ATK | STAT_TYPE_SPD;
    settings.statColors = STAT_COLORS_RANDOM;
    return settings;
}

std::vector<std::string_view> names_of(const PatchList& list) {
    std::vector<std::string_view> names;
    for (const PatchListEntry& entry : list) names.push_back(entry.name);
    return names;
}

std::vector<std::string_view> unconditional_then(const std::vector<std::string_view>& more) {
    std::vector<std::string_view> names(ALL_PATCHES.begin(), ALL_PATCHES.begin() + UNCONDITIONAL);
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

TEST(PatchList, EveryOptionOffBuildsTheUnconditionalPatches) {
    EXPECT_EQ(names_of(build_patch_list(every_option_off(), FOLDER)), unconditional_then({}));
}

TEST(PatchList, EveryOptionOnBuildsEveryPatchInOrder) {
    EXPECT_EQ(names_of(build_patch_list(testing::every_option_on(), FOLDER)), ALL_PATCHES);
}

TEST(PatchList, DefaultSettings) {
    EXPECT_EQ(names_of(build_patch_list(RandomizerSettings(), FOLDER)),
              unconditional_then({"PatchSplitBootsEffects", "PatchProgressiveItems", "PatchOriginalGameBalance",
                                  "PatchFastLoads"}));
}

// Each case changes the settings with every option off and names the
// patches that then follow the unconditional ones.
TEST(PatchList, ConditionalPatches) {
    struct Case {
        const char* what;
        std::function<void(RandomizerSettings&)> change;
        std::vector<std::string_view> added;
    };
    const std::vector<Case> cases{
        {"lake shrine", [](RandomizerSettings& s) { s.lakeShrineEarly = true; }, {"PatchLakeShrineEarly"}},
        {"split boots and progressive items",
         [](RandomizerSettings& s) { s.splitBootsEffects = s.progressiveItems = true; },
         {"PatchSplitBootsEffects", "PatchProgressiveItems"}},
        {"overrides null", [](RandomizerSettings& s) { s.balanceOverrides = nullptr; }, {}},
        {"overrides empty object", [](RandomizerSettings& s) { s.balanceOverrides = ordered_json::object(); }, {}},
        {"overrides array",
         [](RandomizerSettings& s) { s.balanceOverrides = ordered_json::parse(R"([{"entry": 1}])"); },
         {"PatchBalanceOverrides"}},
        {"overrides object", [](RandomizerSettings& s) { s.balanceOverrides = ordered_json::parse(R"({"a": 1})"); },
         {"PatchBalanceOverrides"}},
        {"overrides scalar", [](RandomizerSettings& s) { s.balanceOverrides = 5; }, {"PatchBalanceOverrides"}},
        {"armour quarter", [](RandomizerSettings& s) { s.armorStrength = ARMOR_QUARTER; }, {"PatchArmorStrength"}},
        {"random stats without speed or colours",
         [](RandomizerSettings& s) {
             s.randomStats = RANDOM_STATS_BOSSES;
             s.statTypes = STAT_TYPE_HP | STAT_TYPE_ATK;
             s.statColors = STAT_COLORS_NO_CHANGE;
         },
         {"PatchRandomStats"}},
        {"random stats with speed",
         [](RandomizerSettings& s) {
             s.randomStats = RANDOM_STATS_ENEMIES;
             s.statTypes = STAT_TYPE_SPD;
             s.statColors = STAT_COLORS_NO_CHANGE;
         },
         {"PatchRandomStats", "PatchRandomSpeed"}},
        {"random stats with colours",
         [](RandomizerSettings& s) {
             s.randomStats = RANDOM_STATS_ENEMIES;
             s.statTypes = STAT_TYPE_HP;
             s.statColors = STAT_COLORS_CHANGED;
         },
         {"PatchRandomStats", "PatchStatColors"}},
        {"nightmare", [](RandomizerSettings& s) { s.dreamDungeonMode = true; },
         {"PatchDreamCutscenes", "PatchDreamDungeon"}},
        {"enemies", [](RandomizerSettings& s) { s.enemyRandomization = ENEMIES_SWAP; }, {"PatchRandomizeEnemies"}},
        {"instant text and fast loads", [](RandomizerSettings& s) { s.instantText = s.fastLoads = true; },
         {"PatchInstantText", "PatchFastLoads"}},
    };
    for (const Case& test : cases) {
        RandomizerSettings settings = every_option_off();
        test.change(settings);
        EXPECT_EQ(names_of(build_patch_list(settings, FOLDER)), unconditional_then(test.added)) << test.what;
    }
}

TEST(PatchList, ArgumentsOfTheConditionalPatches) {
    RandomizerSettings settings;
    settings.olenDream = false;
    EXPECT_EQ(dream_keys_left_alone(settings), std::set<std::string>{"olen"});
    settings.olenDream = true;
    EXPECT_EQ(dream_keys_left_alone(settings), std::set<std::string>{});

    EXPECT_EQ(armor_strength_divisor(ARMOR_HALF), 2);
    EXPECT_EQ(armor_strength_divisor(ARMOR_QUARTER), 4);
}

}  // namespace
}  // namespace kelmora
