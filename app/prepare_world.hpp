#pragma once

namespace kelmora {

class ItemTable;
class World;
struct RandomizerSettings;

// Readies the item table and the world for one generation, in the order a
// generation needs: the settings applied to the items, then to the world,
// then the process-wide money values that the placer and solver read.
void prepare_world_for_generation(const RandomizerSettings& settings, ItemTable& items, World& world);

}  // namespace kelmora
