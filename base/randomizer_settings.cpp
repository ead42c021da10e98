/*
 * Checks a filled settings record against fixed bounds and required starting items, throwing
 * RandomizerException for the first rule broken, in the order the checks appear.
 */
#include "base/randomizer_settings.hpp"

#include <algorithm>

#include "base/randomizer_exception.hpp"

namespace kelmora {

void RandomizerSettings::validate() const {
    // The fields are unsigned, so only upper bounds are checked, except where zero itself is
    // refused, as for health and casino wins.
    if (crestCount > 7) throw RandomizerException("Crest count cannot be above 7");
    if (startingHealth == 0 || startingHealth > 50) {
        throw RandomizerException("Starting health must be between 1 and 50");
    }
    if (startingMana > 4) throw RandomizerException("Starting mana cannot be above 4");
    if (startingGold > 9999) throw RandomizerException("Starting gold cannot be above 9999");
    if (casinoWinCountForLastReward == 0 || casinoWinCountForLastReward > 4) {
        throw RandomizerException("Casino win count for last reward must be between 1 and 4");
    }
    // Only presence counts: duplicates in startingInventory pass, and each check is a linear scan.
    auto owns = [this](uint8_t item) {
        return std::find(startingInventory.begin(), startingInventory.end(), item) != startingInventory.end();
    };
    if (!owns(ITEM_ID_CLOTH_ARMOR)) {
        throw RandomizerException("Starting inventory must at least contain the Cloth Armor");
    }
    if (!owns(ITEM_ID_SHORT_BOOTS)) {
        throw RandomizerException("Starting inventory must at least contain the Short Boots");
    }
}

}  // namespace kelmora
