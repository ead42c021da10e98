/*
 * Applies the settings to the items, then the world, then the process-wide money values, before
 * any placement.
 */
#include "app/prepare_world.hpp"

#include "base/randomizer_settings.hpp"
#include "world/item_table.hpp"
#include "world/money_values.hpp"
#include "world/world.hpp"

namespace kelmora {

void prepare_world_for_generation(const RandomizerSettings& settings, ItemTable& items, World& world) {
    items.apply_settings(settings);
    world.apply_settings(settings, items);
    // Stored as 1 when money drops are off, else 0.
    money_drops_off = settings.moneyDrops ? 0 : 1;
    solver_starting_gold = settings.startingGold;
}

}  // namespace kelmora
