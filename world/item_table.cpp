/*
 * Builds the item list of one generation and the settings-driven extras around it. The constructor
 * numbers every slot, loads the table text into the slots in array order and adds the base
 * new-game flags. apply_settings then writes gold overrides, appends the optional flag groups and
 * runs the crest shuffle, which splits the crests between the item pool and the starting flags.
 */
#include "world/item_table.hpp"

#include <algorithm>
#include <random>
#include <string>

#include "base/randomizer_exception.hpp"
#include "world/embedded_table.hpp"
#include "world/new_game_flag_lists.hpp"
#include "world/random_draws.hpp"

namespace kelmora {

namespace {

template <typename Flags>
void append_flags(std::vector<NewGameFlag>& list, const Flags& flags) {
    for (uint32_t flag : flags) list.push_back(NewGameFlag::from_value(flag));
}

}  // namespace

ItemTable::ItemTable() : ItemTable(embedded_table_text("items.json")) {}

ItemTable::ItemTable(std::string_view table_text) {
    // Every slot gets its position as id first, so slots that the table text does not reach still
    // carry one.
    for (std::size_t id = 0; id < items.size(); ++id) items[id].id = static_cast<uint8_t>(id);
    std::size_t id = 0;
    // items.at throws std::out_of_range when the text holds more elements than there are slots.
    for (const auto& element : parse_table(table_text)) items.at(id++).load_json(element);
    append_flags(newGameFlags, BASE_NEW_GAME_FLAGS);
}

void ItemTable::apply_settings(const RandomizerSettings& settings) {
    for (const auto& [id, value] : settings.itemGilderValues) items.at(id).goldValue = value;
    if (settings.megalithsEnabledOnStart) newGameFlags.push_back(NewGameFlag::from_value(MEGALITHS_ENABLED_FLAG));
    // Lake Shrine early wins over the last-dungeon skip: with both set, only the Lake Shrine flags
    // are added. The skip alone adds the Lake Shrine flags, then its own.
    if (settings.lakeShrineEarly) {
        append_flags(newGameFlags, LAKE_SHRINE_OPEN_FLAGS);
    } else if (settings.skipLastDungeon) {
        append_flags(newGameFlags, LAKE_SHRINE_OPEN_FLAGS);
        append_flags(newGameFlags, LAST_DUNGEON_SKIP_FLAGS);
    }
    shuffle_crests(settings);
}

void ItemTable::shuffle_crests(const RandomizerSettings& settings) {
    std::vector<uint8_t> crests;
    for (const CrestFlag& crest : CREST_FLAGS) crests.push_back(crest.item);
    // A generator of its own: the shuffle takes the first outputs of the seed.
    std::mt19937 generator(settings.seed);
    shuffle_drawing(crests, generator);
    // For example, a crest count of 3 keeps the first three drawn crests in the pool and gives the
    // other four as received flags. A count of 7 or more keeps all seven and adds no flag.
    const std::size_t kept = std::min<std::size_t>(settings.crestCount, crests.size());
    for (std::size_t i = 0; i < crests.size(); ++i) {
        if (i < kept) {
            crestsInPool.push_back(crests[i]);
            continue;
        }
        // crests holds only items taken from CREST_FLAGS, so this search always finds an entry.
        const auto crest = std::find_if(CREST_FLAGS.begin(), CREST_FLAGS.end(),
                                        [&](const CrestFlag& entry) { return entry.item == crests[i]; });
        newGameFlags.push_back(NewGameFlag::from_value(crest->flag));
    }
}

const Item& ItemTable::item_by_name(std::string_view name) const {
    for (const Item& item : items) {
        if (item.name == name) return item;
    }
    throw RandomizerException("Could not find item with name '" + std::string(name) + "'");
}

}  // namespace kelmora
