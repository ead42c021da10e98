/*
 * Builds a RandomizerSettings in which every boolean switch is on and each multi-choice setting
 * takes a non-default code, so that the patch list includes all of its rows.
 */
#pragma once

#include <nlohmann/json.hpp>

#include "base/randomizer_settings.hpp"
#include "base/settings_codes.hpp"

namespace kelmora::testing {

// Settings under which the patch list builds every one of its rows.
inline RandomizerSettings every_option_on() {
    RandomizerSettings settings;
    settings.lakeShrineEarly = true;
    settings.splitBootsEffects = true;
    settings.progressiveItems = true;
    settings.originalGameBalance = true;
    // A one-entry override array keeps the balance override path in use.
    settings.balanceOverrides = nlohmann::ordered_json::parse(R"([{"entry": 47, "maxHp": 5}])");
    settings.armorStrength = ARMOR_HALF;
    settings.randomStats = RANDOM_STATS_BOTH;
    // The stat types are bit flags joined into one mask.
    settings.statTypes = STAT_TYPE_HP | STAT_TYPE_ATK | STAT_TYPE_SPD;
    settings.statColors = STAT_COLORS_CHANGED;
    settings.instantText = true;
    settings.fastLoads = true;
    settings.dreamDungeonMode = true;
    settings.enemyRandomization = ENEMIES_SHUFFLE;
    return settings;
}

}  // namespace kelmora::testing
