/*
 * The fixed item ids that the placer, the hint code and the patches look items up by. Each value
 * is an index into the item table, so code turns an id into its item with items_.items[id].
 */
#pragma once

#include <cstdint>

namespace kelmora {

// Ids of the items that the world changes, the placer and the patches name
// (their place in the item table).
namespace item_ids {
// The empty item: the placer pads a short pool with it and puts it into any source that no pooled
// item fits.
inline constexpr uint8_t NOTHING = 0;
inline constexpr uint8_t SWORD = 2;
inline constexpr uint8_t HUNTERS_BOW = 5;
inline constexpr uint8_t IRON_FLAIL = 9;
inline constexpr uint8_t SWORD_UPGRADE = 11;
inline constexpr uint8_t FLAIL_UPGRADE = 12;
inline constexpr uint8_t BOW_UPGRADE = 13;
inline constexpr uint8_t ARMOR_UPGRADE = 15;
inline constexpr uint8_t FIRE_WAND = 16;
inline constexpr uint8_t LEATHER_ARMOR = 18;
inline constexpr uint8_t ANCIENT_ARMOR = 19;
inline constexpr uint8_t SILVER_ARMOR = 20;
inline constexpr uint8_t EARTH_MAGIC_UPGRADE = 21;
inline constexpr uint8_t WATER_MAGIC_UPGRADE = 22;
inline constexpr uint8_t FIRE_MAGIC_UPGRADE = 23;
inline constexpr uint8_t WIND_MAGIC_UPGRADE = 24;
inline constexpr uint8_t SHORT_BOOTS = 25;
inline constexpr uint8_t LONG_BOOTS = 26;
inline constexpr uint8_t MERMAN_BOOTS = 27;
inline constexpr uint8_t CHARM_BOOTS = 28;
inline constexpr uint8_t BOOTS_UPGRADE = 29;
inline constexpr uint8_t SPRING_BEAN = 31;
inline constexpr uint8_t HERBS = 36;
inline constexpr uint8_t EARTH_SCROLL = 43;
inline constexpr uint8_t WATER_SCROLL = 45;
inline constexpr uint8_t FIRE_SCROLL = 47;
inline constexpr uint8_t WIND_SCROLL = 49;
// Checked by id in the placer: it may not go into a source with a merrick address, and the dream
// share leaves it out.
inline constexpr uint8_t GILDED_FALCON = 79;
}  // namespace item_ids

}  // namespace kelmora
