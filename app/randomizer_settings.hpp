#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/settings_codes.hpp"

namespace kelmora {

// Number of item kinds of the game; item ids are 0 to ITEM_COUNT - 1.
inline constexpr std::size_t ITEM_COUNT = 90;

inline constexpr uint8_t ITEM_ID_CLOTH_ARMOR = 17;
inline constexpr uint8_t ITEM_ID_SHORT_BOOTS = 25;

// Every setting of one generation. Fields are named after their JSON keys.
struct RandomizerSettings {
    // ---- game settings
    bool originalGameBalance = true;
    bool megalithsEnabledOnStart = true;
    bool skipLastDungeon = true;
    bool lakeShrineEarly = false;
    bool splitBootsEffects = true;
    bool progressiveItems = true;
    bool dreamDungeonMode = false;  // true: Nightmare, false: Classic
    bool instantText = false;
    uint8_t enemyRandomization = ENEMIES_OFF;
    bool removeDreamCutscenes = false;
    bool olenDream = true;
    bool randomDoors = false;
    bool fastLoads = true;
    bool removeArmor = false;
    uint8_t randomStats = RANDOM_STATS_OFF;
    bool statChanges = false;  // false: mixed changes, true: buffs only
    uint8_t statTypes = STAT_TYPE_HP | STAT_TYPE_ATK;
    uint8_t statColors = STAT_COLORS_NO_CHANGE;  // set only by its switch
    uint8_t dreamProgressionWeight = 1;
    uint8_t dreamPriority = DREAM_PRIORITY_DEFAULT;
    uint8_t armorStrength = ARMOR_FULL;
    nlohmann::ordered_json balanceOverrides = nlohmann::ordered_json::array();
    uint8_t kingSnowDeathCount = 20;
    uint8_t startingHealth = 10;
    uint8_t startingMana = 0;
    uint16_t startingGold = 0;
    uint8_t casinoWinCountForLastReward = 4;
    bool moneyDrops = true;

    // ---- randomizer settings
    std::map<uint8_t, uint16_t> itemGilderValues;
    uint32_t seed = 0;
    bool allowSpoilerLog = true;
    uint8_t crestCount = 7;
    std::array<uint8_t, ITEM_COUNT> itemsDistributions{};
    std::vector<uint8_t> startingInventory;
    std::map<uint16_t, uint8_t> fixedItemSources;
    std::vector<uint16_t> itemSourcesWithoutProgression;

    // Throws RandomizerException with the first rule the record breaks.
    void validate() const;

    // Fills the record from a permalink. Trims the text and removes its flag
    // groups while reading, so the caller's string changes. Fields the
    // permalink does not carry keep their values.
    void apply_permalink(std::string& permalink);

    // The permalink text of this record.
    std::string to_permalink() const;
};

}  // namespace kelmora
