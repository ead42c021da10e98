/*
 * Builds the list of patches for one generation from a fixed table. Each row of PATCH_ROWS pairs a
 * class name with a condition on the settings and a maker that constructs the patch with its
 * arguments. build_patch_list walks the rows in table order and keeps those whose condition holds,
 * so the table order is the order in which edits land. The small helpers here turn settings into
 * constructor arguments or conditions. PatchList owns the patches and destroys them in list order.
 */
#include "patches/patch_list.hpp"

#include <utility>

#include "base/randomizer_settings.hpp"
#include "base/settings_codes.hpp"
#include "patches/balance/armor_strength.hpp"
#include "patches/balance/balance_overrides.hpp"
#include "patches/scripts/cutscene_patches.hpp"
#include "patches/enemies/enemy_plan.hpp"
#include "patches/speedups/fast_loads.hpp"
#include "patches/speedups/instant_text.hpp"
#include "patches/optional_game_data.hpp"
#include "patches/balance/original_game_balance.hpp"
#include "patches/texts/patch_apply_hint_text.hpp"
#include "patches/items/patch_apply_item_sources.hpp"
#include "patches/texts/patch_apply_items_info.hpp"
#include "patches/texts/patch_apply_shops_text.hpp"
#include "patches/scripts/patch_dream_cutscenes.hpp"
#include "patches/dream/patch_dream_dungeon.hpp"
#include "patches/texts/patch_edit_credits.hpp"
#include "patches/texts/patch_edit_global_strings.hpp"
#include "patches/texts/patch_fix_item_names_in_textboxes.hpp"
#include "patches/scripts/patch_lake_shrine_early.hpp"
#include "patches/items/patch_new_game.hpp"
#include "patches/items/patch_progressive_items.hpp"
#include "patches/enemies/patch_randomize_enemies.hpp"
#include "patches/texts/patch_remove_items_fanfare.hpp"
#include "patches/texts/patch_remove_videos.hpp"
#include "patches/enemies/patch_random_speed.hpp"
#include "patches/items/patch_split_boots_effects.hpp"
#include "patches/enemies/patch_stat_colors.hpp"
#include "patches/random_stat_table.hpp"
#include "patches/balance/random_stats.hpp"
#include "patches/scripts/script_fix_patches.hpp"
#include "world/dream_tables.hpp"

namespace kelmora {

namespace {

using Settings = RandomizerSettings;
using Folder = WorkingFolder;
using PatchMaker = std::unique_ptr<GamePatch> (*)(const Settings&, const Folder&);

// The arguments are forwarded unchanged, so a maker's temporaries are moved into the patch's
// constructor.
template <typename Patch, typename... Arguments>
std::unique_ptr<GamePatch> make_patch(Arguments&&... arguments) {
    return std::make_unique<Patch>(std::forward<Arguments>(arguments)...);
}

// The condition of rows that every generation builds.
constexpr bool always(const Settings&) { return true; }
constexpr bool nightmare_mode(const Settings& s) { return s.dreamDungeonMode; }
constexpr bool random_stats_on(const Settings& s) { return s.randomStats != RANDOM_STATS_OFF; }
// Speed is randomized only when random stats are on and the STAT_TYPE_SPD bit is set in statTypes.
constexpr bool random_speeds(const Settings& s) { return random_stats_on(s) && (s.statTypes & STAT_TYPE_SPD) != 0; }
// Colours need random stats on and any colour mode other than STAT_COLORS_NO_CHANGE.
constexpr bool stat_colours(const Settings& s) { return random_stats_on(s) && s.statColors != STAT_COLORS_NO_CHANGE; }

// One row of the patch table: the patch class, when it is built, and how.
struct PatchRow {
    // Held as a string_view by each PatchListEntry, so it must point at storage that outlives the
    // list, as the literals of the table do.
    std::string_view name;
    // Checked once per build. A false result skips the row entirely, and its maker is never
    // called.
    bool (*builtWhen)(const Settings&);
    // A plain function pointer, so only lambdas without captures fit. Every argument must come
    // from the settings, the folder or stored data.
    PatchMaker make;
};

// The patch table. To add a patch, include its header above and add its row
// where its edits land, with a maker such as
//     [](const Settings& s, const Folder&) { return make_patch<PatchNewGame>(s); }
// Constructor arguments, by class:
//   PatchNewGame: the settings (kept by reference; they outlive the list).
//   PatchSetKingSnowDeathCount: s.kingSnowDeathCount.
//   PatchSetCasinoWinCount: s.casinoWinCountForLastReward.
//   PatchProgressiveItems: whether boots are progressive, !s.splitBootsEffects.
//   PatchOriginalGameBalance: the stored image, stored_original_balance().
//   PatchBalanceOverrides: a copy of s.balanceOverrides.
//   PatchArmorStrength: armor_strength_divisor(s.armorStrength).
//   PatchRandomStats: s.randomStats, s.seed, s.statChanges, s.statTypes.
//   PatchInstantText: the stored digest, stored_dialogue_routine_digest().
//   PatchDreamCutscenes: s.removeDreamCutscenes.
//   PatchRandomizeEnemies: the plan randomize_enemies(s.seed, s.enemyRandomization).
//   PatchDreamDungeon: s.splitBootsEffects, dream_keys_left_alone(s) and the
//     stored digests, stored_choice_handler_digest() and
//     stored_choice_routine_digest().
//   PatchRandomSpeed: make_random_stat_table(s.randomStats, s.seed, s.statChanges).
//   PatchStatColors: a table made the same way, s.statColors == STAT_COLORS_RANDOM, s.seed.
//   Patches that edit files of the working folder (END.EXE, CLOSING.EXE,
//   SLUS_987.65, DATA/ETC_USA.R, DATA/BALANCE.BIN, build.xml) also take the
//   folder.
constexpr PatchRow PATCH_ROWS[] = {
    {"PatchNewGame", always, [](const Settings& s, const Folder&) { return make_patch<PatchNewGame>(s); }},
    {"PatchFixMapInconsistencies", always, [](const Settings&, const Folder&) { return make_patch<PatchFixMapInconsistencies>(); }},
    {"PatchFixWrongMapTransitions", always, [](const Settings&, const Folder&) { return make_patch<PatchFixWrongMapTransitions>(); }},
    {"PatchApplyItemSources", always, [](const Settings&, const Folder&) { return make_patch<PatchApplyItemSources>(); }},
    {"PatchNeutralizeMapVariantChanges", always, [](const Settings&, const Folder&) { return make_patch<PatchNeutralizeMapVariantChanges>(); }},
    {"PatchNeutralizeFlags", always, [](const Settings&, const Folder&) { return make_patch<PatchNeutralizeFlags>(); }},
    {"PatchChangeFlagChecks", always, [](const Settings&, const Folder&) { return make_patch<PatchChangeFlagChecks>(); }},
    {"PatchAllowUsingConsumablesWhileFull", always, [](const Settings&, const Folder&) { return make_patch<PatchAllowUsingConsumablesWhileFull>(); }},
    {"PatchRemoveUselessCephas", always, [](const Settings&, const Folder&) { return make_patch<PatchRemoveUselessCephas>(); }},
    {"PatchRemoveCutscenes", always, [](const Settings&, const Folder&) { return make_patch<PatchRemoveCutscenes>(); }},
    {"PatchSetKingSnowDeathCount", always, [](const Settings& s, const Folder&) { return make_patch<PatchSetKingSnowDeathCount>(s.kingSnowDeathCount); }},
    {"PatchRemoveItemsFanfare", always, [](const Settings&, const Folder&) { return make_patch<PatchRemoveItemsFanfare>(); }},
    {"PatchFixItemNamesInTextboxes", always, [](const Settings&, const Folder&) { return make_patch<PatchFixItemNamesInTextboxes>(); }},
    {"PatchApplyHintText", always, [](const Settings&, const Folder&) { return make_patch<PatchApplyHintText>(); }},
    {"PatchRemoveNavaInstances", always, [](const Settings&, const Folder&) { return make_patch<PatchRemoveNavaInstances>(); }},
    {"PatchRemoveVideos", always, [](const Settings&, const Folder& f) { return make_patch<PatchRemoveVideos>(f); }},
    {"PatchEditCredits", always, [](const Settings&, const Folder& f) { return make_patch<PatchEditCredits>(f); }},
    {"PatchApplyShopsText", always, [](const Settings&, const Folder&) { return make_patch<PatchApplyShopsText>(); }},
    {"PatchApplyItemsInfo", always, [](const Settings&, const Folder&) { return make_patch<PatchApplyItemsInfo>(); }},
    {"PatchEditGlobalStrings", always, [](const Settings&, const Folder& f) { return make_patch<PatchEditGlobalStrings>(f); }},
    {"PatchAdaptBlueChest", always, [](const Settings&, const Folder&) { return make_patch<PatchAdaptBlueChest>(); }},
    {"PatchSetCasinoWinCount", always, [](const Settings& s, const Folder&) { return make_patch<PatchSetCasinoWinCount>(s.casinoWinCountForLastReward); }},
    {"PatchLakeShrineEarly", [](const Settings& s) { return s.lakeShrineEarly; }, [](const Settings&, const Folder&) { return make_patch<PatchLakeShrineEarly>(); }},
    {"PatchSplitBootsEffects", [](const Settings& s) { return s.splitBootsEffects; }, [](const Settings&, const Folder&) { return make_patch<PatchSplitBootsEffects>(); }},
    {"PatchProgressiveItems", [](const Settings& s) { return s.progressiveItems; }, [](const Settings& s, const Folder&) { return make_patch<PatchProgressiveItems>(!s.splitBootsEffects); }},
    {"PatchOriginalGameBalance", [](const Settings& s) { return s.originalGameBalance; },
     [](const Settings&, const Folder& f) {
         // The stored balance image is fetched when the patch is built, only for runs that ask for
         // the original balance.
         return make_patch<PatchOriginalGameBalance>(f, stored_original_balance());
     }},
    {"PatchBalanceOverrides", [](const Settings& s) { return balance_overrides_given(s.balanceOverrides); },
     [](const Settings& s, const Folder& f) { return make_patch<PatchBalanceOverrides>(f, s.balanceOverrides); }},
    {"PatchArmorStrength", [](const Settings& s) { return s.armorStrength != ARMOR_FULL; },
     [](const Settings& s, const Folder& f) {
         return make_patch<PatchArmorStrength>(f, armor_strength_divisor(s.armorStrength));
     }},
    {"PatchRandomStats", random_stats_on,
     [](const Settings& s, const Folder& f) {
         // statChanges and statTypes are passed as given; the patch decides what they mean.
         return make_patch<PatchRandomStats>(f, s.randomStats, s.seed, s.statChanges, s.statTypes);
     }},
    {"PatchInstantText", [](const Settings& s) { return s.instantText; },
     [](const Settings&, const Folder&) { return make_patch<PatchInstantText>(stored_dialogue_routine_digest()); }},
    {"PatchFastLoads", [](const Settings& s) { return s.fastLoads; },
     [](const Settings&, const Folder&) { return make_patch<PatchFastLoads>(); }},
    {"PatchDreamCutscenes", nightmare_mode, [](const Settings& s, const Folder&) { return make_patch<PatchDreamCutscenes>(s.removeDreamCutscenes); }},
    {"PatchRandomizeEnemies", [](const Settings& s) { return s.enemyRandomization != ENEMIES_OFF; }, [](const Settings& s, const Folder&) { return make_patch<PatchRandomizeEnemies>(randomize_enemies(s.seed, s.enemyRandomization)); }},
    {"PatchDreamDungeon", nightmare_mode, [](const Settings& s, const Folder&) { return make_patch<PatchDreamDungeon>(s.splitBootsEffects, dream_keys_left_alone(s), DreamHookDigests{stored_choice_handler_digest(), stored_choice_routine_digest()}); }},
    {"PatchRandomSpeed", random_speeds,
     [](const Settings& s, const Folder&) {
         // Built from the same three values as PatchStatColors below. make_random_stat_table is a
         // pure function of them, so both patches see identical entries.
         return make_patch<PatchRandomSpeed>(make_random_stat_table(s.randomStats, s.seed, s.statChanges));
     }},
    {"PatchStatColors", stat_colours,
     [](const Settings& s, const Folder&) {
         // The seed is passed again so the colour patch can draw its own colours when the mode is
         // random.
         return make_patch<PatchStatColors>(make_random_stat_table(s.randomStats, s.seed, s.statChanges),
                                            s.statColors == STAT_COLORS_RANDOM, s.seed);
     }},
};

}  // namespace

PatchList::~PatchList() {
    // Resetting front to back fixes destruction in list order before the vector frees its entries.
    // The vector's own destructor does not promise that order.
    for (PatchListEntry& entry : *this) entry.patch.reset();
}

PatchList build_patch_list(const RandomizerSettings& settings, const WorkingFolder& folder) {
    PatchList list;
    for (const PatchRow& row : PATCH_ROWS) {
        // The condition reads the same settings that the maker gets next, so a row is built
        // exactly when its condition holds at this moment.
        if (!row.builtWhen(settings)) continue;
        // Entries keep the row's name view and own the new patch, so the list can be moved but not
        // copied.
        list.push_back({row.name, row.make(settings, folder)});
    }
    return list;
}

bool balance_overrides_given(const nlohmann::ordered_json& overrides) {
    // Null means no overrides were given. It is checked first because null also counts as
    // primitive below.
    if (overrides.is_null()) return false;
    // Examples: 5 or "x" gives true, [] and {} give false, and [1] or {"a":1} gives true.
    return overrides.is_primitive() || !overrides.empty();
}

// Only ARMOR_HALF gives 2; every other value gives 4. The row builds this patch only when the
// strength is not ARMOR_FULL.
uint8_t armor_strength_divisor(uint8_t armor_strength) { return armor_strength == ARMOR_HALF ? 2 : 4; }

std::set<std::string> dream_keys_left_alone(const RandomizerSettings& settings) {
    std::set<std::string> keys;
    for (const DreamerEntry& dream : dreamer_table()) {
        // Only the dream keyed "olen" can be left alone, and only when the olenDream setting is
        // off. The set keeps one copy even if the key appears twice.
        if (dream.key == "olen" && !settings.olenDream) keys.emplace(dream.key);
    }
    return keys;
}

}  // namespace kelmora
