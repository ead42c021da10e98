/*
 * Checks which patches build_patch_list builds for given settings, and in what order, against
 * ALL_PATCHES. With every option off, only the first UNCONDITIONAL names appear, and each option
 * adds its own names after them. every_option_off, names_of and unconditional_then produce the
 * settings and the expected name lists, and the table in ConditionalPatches changes one group of
 * settings at a time. Two tests pull single patches out of a built list with patch_named and run
 * them on synthetic data, which shows the list passes the settings on to them; the last test
 * checks two argument helpers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/randomizer_settings.hpp"
#include "gamefiles/map_archive.hpp"
#include "gamefiles/map_header.hpp"
#include "gamefiles/map_object_section.hpp"
#include "gamefiles/map_table.hpp"
#include "gamefiles/psx_exe_file.hpp"
#include "patches/enemies/stat_colour_hue.hpp"
#include "patches/items/patch_progressive_items.hpp"
#include "patches/patch_list.hpp"
#include "patches/random_stat_table.hpp"
#include "support/enemy_map_fixture.hpp"
#include "support/every_option_settings.hpp"
#include "support/game_file_fixture.hpp"
#include "support/map_archive_fixture.hpp"
#include "support/tiny_world.hpp"
#include "tables/enemy_palette_table.hpp"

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
// PatchNewGame through PatchSetCasinoWinCount are the 22 names built with every option off; adding
// an unconditional patch or moving one past PatchSetCasinoWinCount means changing this count.
constexpr std::size_t UNCONDITIONAL = 22;

// One default-constructed folder shared by every build_patch_list call here.
const WorkingFolder FOLDER;

// Settings under which only the unconditional patches are built; every conditional case starts
// from these and changes one group. An empty overrides array builds no balance patch, as null and
// an empty object also do in ConditionalPatches.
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
    // ARMOR_FULL builds no PatchArmorStrength, while ARMOR_QUARTER does.
    settings.armorStrength = ARMOR_FULL;
    settings.randomStats = RANDOM_STATS_OFF;
    settings.enemyRandomization = ENEMIES_OFF;
    // Would build the speed and colour patches if random stats were on.
    settings.statTypes = STAT_TYPE_HP | STAT_TYPE_ATK | STAT_TYPE_SPD;
    // With random stats off, neither the speed nor the colour patch is built, even though speed is
    // among the stat types and colours are random.
    settings.statColors = STAT_COLORS_RANDOM;
    return settings;
}

// The names in list order, so comparing whole vectors catches an extra, missing or moved patch.
std::vector<std::string_view> names_of(const PatchList& list) {
    std::vector<std::string_view> names;
    for (const PatchListEntry& entry : list) names.push_back(entry.name);
    return names;
}

// The unconditional prefix followed by more, which must itself be in ALL_PATCHES order for the
// comparison to pass.
std::vector<std::string_view> unconditional_then(const std::vector<std::string_view>& more) {
    std::vector<std::string_view> names(ALL_PATCHES.begin(), ALL_PATCHES.begin() + UNCONDITIONAL);
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

// Every option off yields the 22 unconditional patches and nothing else.
TEST(PatchList, EveryOptionOffBuildsTheUnconditionalPatches) {
    EXPECT_EQ(names_of(build_patch_list(every_option_off(), FOLDER)), unconditional_then({}));
}

// every_option_on yields all 36 names, which also pins the order in which the edits land.
TEST(PatchList, EveryOptionOnBuildsEveryPatchInOrder) {
    EXPECT_EQ(names_of(build_patch_list(testing::every_option_on(), FOLDER)), ALL_PATCHES);
}

// Default-constructed settings add exactly these four patches to the unconditional ones.
TEST(PatchList, DefaultSettings) {
    EXPECT_EQ(names_of(build_patch_list(RandomizerSettings(), FOLDER)),
              unconditional_then({"PatchSplitBootsEffects", "PatchProgressiveItems", "PatchOriginalGameBalance",
                                  "PatchFastLoads"}));
}

// Each case changes the settings with every option off and names the
// patches that then follow the unconditional ones.
TEST(PatchList, ConditionalPatches) {
    // what labels a failing case, change is applied to fresh every_option_off settings, and added
    // is what must follow the unconditional names.
    struct Case {
        const char* what;
        std::function<void(RandomizerSettings&)> change;
        std::vector<std::string_view> added;
    };
    // The overrides cases show that null, an empty object and an empty array build no balance
    // patch, while a non-empty array, a non-empty object or a scalar builds one.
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
             // Bosses mode with neither speed among the types nor colours changed builds only
             // PatchRandomStats.
             s.randomStats = RANDOM_STATS_BOSSES;
             s.statTypes = STAT_TYPE_HP | STAT_TYPE_ATK;
             s.statColors = STAT_COLORS_NO_CHANGE;
         },
         {"PatchRandomStats"}},
        {"random stats with speed",
         [](RandomizerSettings& s) {
             // Speed among the stat types adds PatchRandomSpeed after PatchRandomStats.
             s.randomStats = RANDOM_STATS_ENEMIES;
             s.statTypes = STAT_TYPE_SPD;
             s.statColors = STAT_COLORS_NO_CHANGE;
         },
         {"PatchRandomStats", "PatchRandomSpeed"}},
        {"random stats with colours",
         [](RandomizerSettings& s) {
             s.randomStats = RANDOM_STATS_ENEMIES;
             s.statTypes = STAT_TYPE_HP;
             // Changed colours add PatchStatColors, which comes last in the list.
             s.statColors = STAT_COLORS_CHANGED;
         },
         {"PatchRandomStats", "PatchStatColors"}},
        {"nightmare", [](RandomizerSettings& s) { s.dreamDungeonMode = true; },
         {"PatchDreamCutscenes", "PatchDreamDungeon"}},
        {"enemies", [](RandomizerSettings& s) { s.enemyRandomization = ENEMIES_SWAP; }, {"PatchRandomizeEnemies"}},
        {"instant text and fast loads", [](RandomizerSettings& s) { s.instantText = s.fastLoads = true; },
         {"PatchInstantText", "PatchFastLoads"}},
    };
    // Each case starts from new settings, so no change carries over into the next case.
    for (const Case& test : cases) {
        RandomizerSettings settings = every_option_off();
        test.change(settings);
        EXPECT_EQ(names_of(build_patch_list(settings, FOLDER)), unconditional_then(test.added)) << test.what;
    }
}

// The list's patch of that class.
GamePatch& patch_named(PatchList& list, std::string_view name) {
    // Returns the first entry with that name; a name the list lacks throws instead of yielding a
    // reference to nothing.
    for (PatchListEntry& entry : list) {
        if (entry.name == name) return *entry.patch;
    }
    throw std::logic_error("no such patch in the list");
}

// Runs PatchProgressiveItems from the list on a zero-filled executable and checks that the start
// of its code area holds the routine for the boots setting, so the list must pass
// splitBootsEffects on to the patch.
TEST(PatchList, ProgressiveItemsUpgradeTheBootsUnlessTheyAreSplit) {
    for (const bool split_boots : {false, true}) {
        RandomizerSettings settings = every_option_off();
        settings.progressiveItems = true;
        settings.splitBootsEffects = split_boots;
        PatchList list = build_patch_list(settings, FOLDER);
        TinyWorld tiny;
        PsxExeFile executable{BinaryFile(ByteArray(testing::FIXTURE_EXECUTABLE_SIZE, 0))};
        patch_named(list, "PatchProgressiveItems").patch_executable(executable, tiny.items, tiny.world);
        // The routine with progressive boots is 63 words long, with split
        // boots 72.
        const ByteArray routine = progressive_items_routine(!split_boots);
        // In bytes, 63 × 4 = 252 and 72 × 4 = 288; the nine extra words are the split-boots
        // filter. The assert stops a routine of unexpected length before the byte comparison.
        ASSERT_EQ(routine.size(), split_boots ? 72u * 4 : 63u * 4);
        // The routine must sit at offset 0 of the code area.
        EXPECT_EQ(executable.code_area.slice(0, static_cast<std::uint32_t>(routine.size())), routine) << split_boots;
    }
}

TEST(PatchList, StatColoursTakeRandomHuesOnlyWithTheRandomSetting) {
    // Map 12 holds, in slot 0x49, the sprite definition of type 329, whose
    // quads the program knows, all on stock palette 0.
    constexpr std::uint32_t MAP = 12;
    // The key the definition is stored under and the value put in slot 0x49 of the sprite table.
    constexpr std::uint32_t DEFINITION = 0x40;
    const EnemyPaletteSpec& spec = enemy_palette_table().at(329);
    // The test builds the definition from the type's quad offsets, so it needs them to be present.
    ASSERT_TRUE(spec.quadOffsets.has_value());
    testing::ObjectSectionParts parts;
    const std::vector<std::uint32_t> quads(spec.quadOffsets->begin(), spec.quadOffsets->end());
    parts.definitions = {{DEFINITION, testing::sprite_definition(DEFINITION, spec.definitionSize, quads, 1, 0, 0x3C)}};
    // 0x4A zeroed entries give slots 0 through 0x49, and only the last one points at the
    // definition.
    parts.spriteTable.assign(0x4A, 0);
    parts.spriteTable[0x49] = DEFINITION;
    // The single stock palette, index 0, which the patch leaves in place and copies.
    parts.palettes = {testing::palette_of(100)};
    std::vector<ByteArray> maps(MapTable::MAP_COUNT);
    maps[MAP] = testing::enemy_map(testing::build_object_section(parts), {});
    // Built once and copied for each colour setting, so each iteration patches untouched data.
    const BinaryFile stock = testing::make_archive(maps);

    for (const std::uint8_t colours : {STAT_COLORS_CHANGED, STAT_COLORS_RANDOM}) {
        RandomizerSettings settings = every_option_off();
        settings.randomStats = RANDOM_STATS_BOTH;
        settings.statColors = colours;
        settings.seed = 1;
        // With seed 1 in both mode, type 329 must draw a percent above 100; if the draw changes,
        // this stops the test before a misleading palette mismatch.
        ASSERT_GT(make_random_stat_table(settings.randomStats, settings.seed, settings.statChanges).at(329).percent, 100);
        // The random setting uses the seeded hue factor of the type, while the changed setting
        // uses a fixed 0.33.
        const double hue = colours == STAT_COLORS_RANDOM ? enemy_hue_factor(329, settings.seed) : 0.33;
        // If the seeded factor were 0.33, the two iterations would expect the same palette and
        // could not tell the settings apart.
        ASSERT_NE(enemy_hue_factor(329, settings.seed), 0.33);

        PatchList list = build_patch_list(settings, FOLDER);
        TinyWorld tiny;
        BinaryFile archive = stock;
        patch_named(list, "PatchStatColors").patch_data_file(archive, tiny.items, tiny.world);
        const ByteArray section = extract_map_section(archive, MAP, MapHeader::OBJECT_SECTION);
        const SpriteHeader header = read_sprite_header(section);
        // The patch adds one palette after the stock one, giving two.
        ASSERT_EQ(header.palette_count(), 2u) << int{colours};
        ByteArray expected = parts.palettes[0];
        // Each of the 16 colours is a halfword at byte 2 × c, so colour 3 is at byte 6; each is
        // hue-shifted by the expected factor.
        for (std::uint32_t c = 0; c < 16; ++c) expected.set_word(2 * c, shift_colour_hue(expected.get_word(2 * c), hue));
        // The added palette is the second one, index 1.
        EXPECT_EQ(palette_at(section, header, 1), expected) << int{colours};
    }
}

// With olenDream off, only the key "olen" is left alone, and with it on, none is; the armour
// divisors are 2 for half and 4 for quarter.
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
