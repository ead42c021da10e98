#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "patches/balance/balance_layout.hpp"
#include "patches/scripts/event_script_handlers.hpp"
#include "patches/texts/hint_texts.hpp"
#include "patches/texts/item_name_changes.hpp"
#include "patches/texts/shop_lines.hpp"
#include "support/dream_village_fixture.hpp"
#include "support/enemy_fixture_maps.hpp"
#include "support/game_file_fixture.hpp"
#include "world/dream_tables.hpp"

// The stock table of the synthetic game files: per patch class, the maps it
// reads and the stock bytes it checks. A patch's tests and the run of a
// whole generation find them in stock_fixture_game_files(). To add what a
// patch needs, write its functions here and name them in its row.

namespace kelmora::testing {

namespace {

void set_words(ByteArray& file, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& words) {
    for (const auto& [offset, word] : words) file.set_long(offset, word);
}


// The dream chests hold their stock item, followed by a zero byte.
void place_dream_chests(FixtureGameFiles& files) {
    for (const DreamChestEntry& chest : dream_chest_table()) {
        files.dataArchive.set_byte(chest.dataOffset, chest.stockItem);
        files.dataArchive.set_byte(chest.dataOffset + 1, 0);
    }
}

void place_lake_shrine_scripts(FixtureGameFiles& files) {
    files.dataArchive.set_byte(0x4A9156A, 0x85);
    files.dataArchive.set_byte(0x4A916D2, 0x85);
    files.dataArchive.set_byte(0x4A91829, 0xBD);
    files.dataArchive.set_byte(0x4A9184C, 0x7D);
    files.mainExecutable.set_long(event_script_handler_entry(0xC7), 0x8003DBD0);
}

// The per-item entry table of the data archive at 2060: entry k points, as
// an offset from the table, at four bytes of its own past the table.
void place_item_entries(FixtureGameFiles& files) {
    constexpr std::uint32_t TABLE = 2060;
    constexpr std::uint32_t ENTRIES = 39 + 90;
    for (std::uint32_t k = 0; k < ENTRIES; ++k) files.dataArchive.set_long(TABLE + 4 * k, 4 * (ENTRIES + k));
}

// The native dialogue routine's words that instant text requires.
void place_dialogue_routine(FixtureGameFiles& files) {
    set_words(files.mainExecutable, {{0x277B4, 0x27BDE358}, {0x277E8, 0x30820008}, {0x27804, 0x104003A3},
                                     {0x27854, 0x2442FFFF}, {0x27858, 0x3C018010}, {0x2785C, 0xAC22746C},
                                     {0x27868, 0x3C028010}, {0x2786C, 0x8C427468}, {0x278E8, 0x10A0036A},
                                     {0x278EC, 0x00000000}, {0x278F0, 0x3C048010}, {0x285D0, 0x12A00030},
                                     {0x28694, 0x8FBF1CA4}, {0x28884, 0x0C011BED}, {0x28888, 0x00000000}});
}

void place_room_change_code(FixtureGameFiles& files) {
    set_words(files.mainExecutable, {{178564, 0x16000005}, {178732, 0x1040FFF9}});
}

// Map 10's room texts, of which the Cephas patch rewrites slots 9 and 78.
void add_cephas_room_texts(FixtureMaps& maps) {
    for (std::size_t slot = 0; slot <= 78; ++slot) maps[10].set_text(slot, "Room text " + std::to_string(slot));
}

// Script bytes of the dream maps that the Nightmare scene edits expect, the
// optional ones included, and the completion code they verify.
void add_dream_scene_maps(FixtureMaps& maps) {
    struct Bytes {
        std::uint32_t map;
        std::uint32_t offset;
        ByteArray bytes;
    };
    const std::vector<Bytes> stock{
        {44, 0x22BD1, {0x00, 0x69, 0xA8}},
        {123, 0x25062, {0x0D, 0x81, 0x01, 0x39}},
        {362, 0x26A20, {0x0D, 0x82, 0x00, 0x39}},
        {435, 0x2895C, {0x2D, 0x02, 0x10}},
        {436, 0x286DC, {0x2D, 0x02, 0x10}},
        {437, 0x28A20, {0x2D, 0x02, 0x10}},
        {438, 0x287F0, {0x2D, 0x02, 0x10}},
        {44, 0x22B43, {0x5C, 0x10, 0x84, 0x01, 0x39}},
        {47, 0x22230, {0x0D, 0x80, 0x01, 0x39}},
        {47, 0x2225B, {0x0D, 0x81, 0x01, 0x39}},
        {449, 0x2857F, {0x0D, 0x82, 0x01, 0x39}},
        {435, 0x289CE, {0x5C, 0x02, 0x80, 0x01, 0x39}},
        {436, 0x2874E, {0x5C, 0x02, 0x80, 0x01, 0x39}},
        {437, 0x28A92, {0x5C, 0x02, 0x80, 0x01, 0x39}},
        {438, 0x28861, {0x5C, 0x02, 0x80, 0x01, 0x39}},
        {440, 0x26CF5, {0x0D, 0x89, 0x01, 0x39}},
        {440, 0x268A4, {0x10, 0x09, 0x00}},
        {44, 0x22C12, {0x05, 0x63, 0x06, 0x53}},
        {435, 0x289A5, {0x05, 0x48, 0x00}},
        {436, 0x28725, {0x05, 0x48, 0x00}},
        {437, 0x28A69, {0x05, 0x48, 0x00}},
        {438, 0x2883B, {0x05, 0x48, 0x00}},
    };
    for (const Bytes& run : stock) maps[run.map].set_bytes_at(run.offset, run.bytes);
}

// The opcode handlers and handler code that the dream dungeon's hook
// checks, apart from the choice handler's digests.
void place_dream_hook_code(FixtureGameFiles& files) {
    set_words(files.mainExecutable,
              {{event_script_handler_entry(0x10), 0x8003E0F4}, {event_script_handler_entry(0x11), 0x8003E114},
               {event_script_handler_entry(0x44), 0x8003F334}, {event_script_handler_entry(0x53), 0x8003F630}});
    const std::vector<std::uint32_t> movement{0x3C02801F, 0x8C420060, 0x00000000, 0x34420004, 0x3C01801F, 0xAC220060,
                                              0x03E00008, 0x24020001, 0x3C02801F, 0x8C420060, 0x2403FFFB, 0x00431024,
                                              0x3C01801F, 0xAC220060, 0x03E00008, 0x24020001};
    for (std::uint32_t i = 0; i < movement.size(); ++i) files.mainExecutable.set_long(125172 + 4 * i, movement[i]);
    set_words(files.mainExecutable,
              {{130684, 0xAC2711FC}, {130880, 0xAC321208}, {130888, 0xAC30120C}, {130896, 0xAC311210}});
}

// A dialogue text of a map that a text patch rewrites, in a text block with
// room for the longer texts that replace it.
void set_dialogue(FixtureMaps& maps, std::uint32_t map, std::uint32_t slot, const std::string& text) {
    constexpr std::uint32_t ROOMY_TEXT_BLOCK = 4096;
    FixtureMap& fixture_map = maps[map];
    fixture_map.textBlockSize = std::max(fixture_map.textBlockSize, ROOMY_TEXT_BLOCK);
    fixture_map.set_text(slot, text);
}

std::string stand_in_text(std::uint32_t map, std::uint32_t slot) {
    return "\\CText " + std::to_string(slot) + " of map " + std::to_string(map) + ".";
}

// The lines that name a reward hold the words that the patch replaces.
void add_item_name_texts(FixtureMaps& maps) {
    for (const ItemNameChange& change : ITEM_NAME_CHANGES) {
        set_dialogue(maps, change.map, change.slot, "\\CHere is " + std::string(change.search) + " for you.");
    }
}

void add_hint_texts(FixtureMaps& maps) {
    for (const HintText& text : HINT_TEXTS) set_dialogue(maps, text.map, text.slot, stand_in_text(text.map, text.slot));
}

void add_shop_texts(FixtureMaps& maps) {
    for (const ShopLine& line : SHOP_LINES) set_dialogue(maps, line.map, line.slot, stand_in_text(line.map, line.slot));
}

// The damage responses of the armours (balance entries 48 to 50) lie 1 to
// 11 below those of the unarmoured entry 47, so that the armour strength
// patch has gaps to narrow.
void place_armor_responses(FixtureGameFiles& files) {
    constexpr std::uint32_t UNARMORED_ENTRY = 47;
    ByteArray& balance = files.balance;
    const std::uint32_t reference = balance.get_word(2 * UNARMORED_ENTRY) + BALANCE_DAMAGE_RESPONSES;
    for (std::uint32_t entry = UNARMORED_ENTRY + 1; entry <= UNARMORED_ENTRY + 3; ++entry) {
        const std::uint32_t responses = balance.get_word(2 * entry) + BALANCE_DAMAGE_RESPONSES;
        for (std::uint32_t i = 0; i < BALANCE_DAMAGE_RESPONSE_COUNT; ++i) {
            balance.set_byte(responses + i, balance.get_byte(reference + i) - (i + 1));
        }
    }
}

// The fanfare values of the item records: 0 (the fanfare) for most, others
// for every fifth item.
void place_item_fanfares(FixtureGameFiles& files) {
    for (std::uint32_t id = 0; id < 90; ++id) files.mainExecutable.set_byte(689641 + 8 * id, id % 5 == 0 ? 7 : 0);
}

constexpr FixtureStockRow STOCK_ROWS[] = {
    {"PatchNewGame", nullptr, nullptr},
    {"PatchFixMapInconsistencies", nullptr, nullptr},
    {"PatchFixWrongMapTransitions", nullptr, nullptr},
    {"PatchApplyItemSources", nullptr, place_dream_chests},
    {"PatchNeutralizeMapVariantChanges", nullptr, nullptr},
    {"PatchNeutralizeFlags", nullptr, nullptr},
    {"PatchChangeFlagChecks", nullptr, nullptr},
    {"PatchAllowUsingConsumablesWhileFull", nullptr, nullptr},
    {"PatchRemoveUselessCephas", add_cephas_room_texts, nullptr},
    {"PatchRemoveCutscenes", nullptr, nullptr},
    {"PatchSetKingSnowDeathCount", nullptr, nullptr},
    {"PatchRemoveItemsFanfare", nullptr, place_item_fanfares},
    {"PatchFixItemNamesInTextboxes", add_item_name_texts, nullptr},
    {"PatchApplyHintText", add_hint_texts, nullptr},
    {"PatchRemoveNavaInstances", nullptr, nullptr},
    {"PatchRemoveVideos", nullptr, nullptr},
    {"PatchEditCredits", nullptr, nullptr},
    {"PatchApplyShopsText", add_shop_texts, nullptr},
    {"PatchApplyItemsInfo", nullptr, nullptr},
    {"PatchEditGlobalStrings", nullptr, nullptr},
    {"PatchAdaptBlueChest", nullptr, nullptr},
    {"PatchSetCasinoWinCount", nullptr, nullptr},
    {"PatchLakeShrineEarly", nullptr, place_lake_shrine_scripts},
    {"PatchSplitBootsEffects", nullptr, nullptr},
    {"PatchProgressiveItems", nullptr, place_item_entries},
    {"PatchOriginalGameBalance", nullptr, nullptr},
    {"PatchBalanceOverrides", nullptr, nullptr},
    {"PatchArmorStrength", nullptr, place_armor_responses},
    {"PatchRandomStats", nullptr, nullptr},
    {"PatchInstantText", nullptr, place_dialogue_routine},
    {"PatchFastLoads", nullptr, place_room_change_code},
    {"PatchDreamCutscenes", add_dream_scene_maps, nullptr},
    {"PatchRandomizeEnemies", add_enemy_maps, nullptr},
    {"PatchDreamDungeon", add_dream_dungeon_maps, place_dream_hook_code},
    {"PatchRandomSpeed", nullptr, nullptr},
    {"PatchStatColors", nullptr, nullptr},
};

}  // namespace

std::span<const FixtureStockRow> fixture_stock_rows() { return STOCK_ROWS; }

}  // namespace kelmora::testing
