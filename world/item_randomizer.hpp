#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "base/randomizer_settings.hpp"
#include "world/world_solver.hpp"

namespace kelmora {

struct Item;
class HintSource;
class ItemSource;
class ItemTable;
class World;
class WorldPath;
class WorldRegion;

// Places an item into every empty item source of the world so that the node
// "end" stays reachable from "inoa", then gives the hint sources their
// texts. One placer per generation: randomize once, then generate_hints
// once. Every draw of both comes from one generator seeded with the seed.
// The shape of the world's graph is taken when the placer is made: the
// world's nodes and paths must not change after that. Warnings go to the
// given stream.
class ItemRandomizer {
public:
    ItemRandomizer(World& world, const ItemTable& items, const RandomizerSettings& settings, std::ostream& out);
    ItemRandomizer(const ItemRandomizer&) = delete;
    ItemRandomizer& operator=(const ItemRandomizer&) = delete;

    // The whole placement: the pool, the placement steps guided by the
    // solver, the fill, the shop chain, the money check, the required items
    // and the dream priority. A solver that never reached the goal leaves
    // the crash dump.
    void randomize(const CrashDump& crash_dump = {});

    // A hint text for every hint source that can take one: up to five region
    // hints, item hints for the others.
    void generate_hints();

    // The key item sources that hold a required item, by source name; null
    // when either list is empty.
    nlohmann::ordered_json playthrough_to_json() const;

    // The placer's solver log: its steps with the placement keys, then
    // "requiredItems".
    const nlohmann::ordered_json& solver_log() const { return solver_.log(); }

    const std::vector<const Item*>& item_pool() const { return itemPool_; }
    const std::vector<ItemSource*>& key_item_sources() const { return keyItemSources_; }
    const std::vector<const Item*>& required_items() const { return requiredItems_; }
    const std::vector<uint8_t>& priority_deck() const { return priorityDeck_; }
    int32_t priority_carry() const { return priorityCarry_; }
    WorldSolver& solver() { return solver_; }

    // Whether the item may go into the source (judged on what the source's
    // node holds now).
    bool item_fits_source(const Item* item, const ItemSource* source) const;

    // Steps of the placement, public so that they can be driven one by one.
    void build_item_pool();

    // The solver's reachable sources eligible for a key item, leaving out
    // those already chosen for the same path, each standing as often as its
    // offer count and dream weight say; counts every offer.
    struct OfferedSources {
        std::vector<ItemSource*> normal;
        std::vector<ItemSource*> dream;  // only with a dream priority
    };
    OfferedSources offered_sources(const Item* item, const std::vector<ItemSource*>& chosen);
    // Picks the source for a key item among the offered ones.
    ItemSource* choose_source(const Item* item, const std::vector<ItemSource*>& chosen);
    // Whether the next key item goes to the dream list, by the priority deck
    // and the carry, given which lists are empty.
    bool use_dream_list(bool dream_list_empty, bool normal_list_empty);
    void fill_remaining_sources();
    void chain_shop_replacements();
    void apply_dream_priority();

private:
    std::vector<const WorldPath*> candidate_paths(nlohmann::ordered_json& step_log);
    void open_blocked_path();
    void fill_source(ItemSource* source);
    // A fresh solver over the placer's graph that keeps no log, for checks.
    WorldSolver check_solver() const;
    // A fresh solver from "inoa" to "end" with the starting inventory;
    // returns whether it got there and, when it did, its minimal inventory.
    bool goal_reachable(std::vector<const Item*>* minimal_inventory = nullptr) const;
    bool is_key_item_source(const ItemSource* source) const;
    bool is_required(const Item* item) const;
    const Item* nothing() const;

    void prepare_hint_lists();
    bool give_region_hint(HintSource& hint);
    bool region_is_barren(const WorldRegion& region) const;
    bool give_item_hint(HintSource& hint);
    std::string item_location_text(const Item* item);
    std::string source_location_text(const ItemSource* source);

    World& world_;
    const ItemTable& items_;
    const RandomizerSettings& settings_;
    std::ostream& out_;
    std::mt19937 generator_;
    int32_t dreamProgressionWeight_;
    int32_t dreamPriority_;
    std::vector<uint8_t> priorityDeck_;  // 1: a dream source is wanted; taken from the back
    int32_t priorityCarry_ = 0;
    WorldSolver solver_;
    std::vector<const Item*> itemPool_;
    std::map<const ItemSource*, int32_t> timesOffered_;
    std::vector<ItemSource*> keyItemSources_;
    std::vector<const Item*> requiredItems_;
    std::vector<WorldRegion*> hintRegions_;
    std::vector<uint8_t> hintableItems_;
};

// Whether the source is one of the dream chests of Nightmare mode.
bool is_dream_source(const ItemSource* source);

// How many of the relevant key item sources the dream share wants in the
// dreams: the priority in percent of them, rounded half up.
int32_t dream_share_target(int32_t relevant_sources, int32_t dream_priority);

}  // namespace kelmora
