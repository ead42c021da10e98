/*
 * Gives each hint source its text after placement. The hint sources are shuffled and walked once:
 * the first five that can take a region hint get one, and the rest try an item hint. Candidates
 * are the hintable regions and a fixed item list, plus flail and boots entries chosen by the
 * progressive settings. Both lists are shuffled once, and each hinted entry is removed so that it
 * is not hinted twice. Every test runs a fresh solver without a log from "inoa" with the starting
 * inventory.
 */
#include <algorithm>
#include <array>

#include "world/hint_source.hpp"
#include "world/item_randomizer.hpp"
#include "world/item_source.hpp"
#include "world/item_ids.hpp"
#include "world/item_table.hpp"
#include "world/random_draws.hpp"
#include "world/world.hpp"
#include "world/world_node.hpp"
#include "world/world_region.hpp"

namespace kelmora {

namespace {

// The items an item hint may name, before the draw: the crests, then the
// tools, then the flail and the boots as the settings shape them.
constexpr std::array<uint8_t, 16> ALWAYS_HINTABLE_ITEMS{62, 63, 64, 65, 66, 67, 68, 35,
                                                        32, 31, 16, 14, 74, 77, 57, 59};

// The dream hint sources speak about everything but their own dream.
constexpr std::string_view DREAM_HINT_PREFIX = "Septimus (after ";

bool in_nodes(const WorldRegion& region, const WorldNode* node) {
    return std::find(region.nodes.begin(), region.nodes.end(), node) != region.nodes.end();
}

}  // namespace

void ItemRandomizer::generate_hints() {
    prepare_hint_lists();

    std::vector<HintSource*> hint_sources;
    for (const auto& [key, hint] : world_.hintSources) hint_sources.push_back(hint.get());
    shuffle_drawing(hint_sources, generator_);

    // A source that finds no region to hint falls through to an item hint and does not use up one
    // of the five.
    int region_hints_left = 5;
    for (HintSource* hint : hint_sources) {
        if (region_hints_left != 0 && give_region_hint(*hint)) {
            --region_hints_left;
        } else {
            give_item_hint(*hint);
        }
    }
}

void ItemRandomizer::prepare_hint_lists() {
    hintRegions_.clear();
    for (const auto& region : world_.regions) {
        if (region->canBeHintedAsRequired) hintRegions_.push_back(region.get());
    }
    shuffle_drawing(hintRegions_, generator_);

    hintableItems_.assign(ALWAYS_HINTABLE_ITEMS.begin(), ALWAYS_HINTABLE_ITEMS.end());
    hintableItems_.push_back(settings_.progressiveItems ? item_ids::FLAIL_UPGRADE : item_ids::IRON_FLAIL);
    if (settings_.progressiveItems && !settings_.splitBootsEffects) {
        hintableItems_.push_back(item_ids::BOOTS_UPGRADE);
    } else {
        hintableItems_.push_back(item_ids::LONG_BOOTS);
        hintableItems_.push_back(item_ids::MERMAN_BOOTS);
    }
    shuffle_drawing(hintableItems_, generator_);
}

// A region qualifies only if the hint's node stays reachable with all of the region's nodes
// excluded. A region refused for one hint stays in the list for later hints.
bool ItemRandomizer::give_region_hint(HintSource& hint) {
    for (auto region = hintRegions_.begin(); region != hintRegions_.end(); ++region) {
        WorldSolver solver = check_solver();
        solver.set_excluded_nodes((*region)->nodes);
        if (!solver.reaches(world_.node("inoa"), hint.node, world_.startingInventory)) continue;

        const WorldRegion& hinted = **region;
        // hinted refers to the region itself, not to its slot in the list, and the function
        // returns right after the erase.
        hintRegions_.erase(region);
        hint.text = region_is_barren(hinted) ? "nothing of interest can be found " + hinted.hint_name()
                                             : "something useful lies " + hinted.hint_name();
        return true;
    }
    return false;
}

// Barren means the goal is reachable without entering any of the region's nodes; the region may
// still hold items.
bool ItemRandomizer::region_is_barren(const WorldRegion& region) const {
    WorldSolver solver = check_solver();
    solver.set_excluded_nodes(region.nodes);
    return solver.reaches(world_.node("inoa"), world_.node("end"), world_.startingInventory);
}

// A dream hint source takes the last region containing its node as its own. It skips items held
// nowhere and items held only inside that region. For any hint, the node must stay reachable with
// the item forbidden, so reading the hint does not require the hinted item.
bool ItemRandomizer::give_item_hint(HintSource& hint) {
    const WorldRegion* own_region = nullptr;
    if (hint.name.starts_with(DREAM_HINT_PREFIX) && hint.node != nullptr) {
        for (const auto& region : world_.regions) {
            if (in_nodes(*region, hint.node)) own_region = region.get();
        }
    }

    for (auto id = hintableItems_.begin(); id != hintableItems_.end(); ++id) {
        const Item* item = &items_.items.at(*id);
        if (own_region != nullptr) {
            const std::vector<ItemSource*> holders = world_.item_sources_holding(item);
            const bool all_inside = std::all_of(holders.begin(), holders.end(), [&](const ItemSource* source) {
                return in_nodes(*own_region, source->node);
            });
            if (holders.empty() || all_inside) continue;
        }
        WorldSolver solver = check_solver();
        solver.forbid_item(item);
        if (!solver.reaches(world_.node("inoa"), hint.node, world_.startingInventory)) continue;

        hintableItems_.erase(id);
        hint.text = item->name + " can be found " + item_location_text(item);
        return true;
    }
    return false;
}

// When several sources hold the item, one is drawn at random; its text is one random entry among
// the region's hint name, the node's hints and the source's hints.
std::string ItemRandomizer::item_location_text(const Item* item) {
    std::vector<ItemSource*> holders = world_.item_sources_holding(item);
    if (holders.empty()) return "in an unknown place";
    shuffle_drawing(holders, generator_);
    return source_location_text(holders.front());
}

std::string ItemRandomizer::source_location_text(const ItemSource* source) {
    std::vector<std::string> locations;
    const WorldNode* node = source->node;
    if (node != nullptr) {
        if (node->region != nullptr) locations.push_back(node->region->hint_name());
        locations.insert(locations.end(), node->hints.begin(), node->hints.end());
    }
    locations.insert(locations.end(), source->hints.begin(), source->hints.end());
    if (locations.empty()) return "in an unknown place";
    shuffle_drawing(locations, generator_);
    return locations.front();
}

}  // namespace kelmora
