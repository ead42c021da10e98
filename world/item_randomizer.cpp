/*
 * Places items into the world's empty sources so that "end" stays reachable from "inoa". randomize
 * builds the pool of items still owed after pre-placed ones, then alternates solver steps with
 * opening one blocked path whose missing items the pool can supply. Those key items go into
 * reachable sources drawn by weight. It then fills the rest by priority, closes gaps in Lurvy's
 * replacement slot, optionally checks money, takes the solver's minimal inventory as the required
 * items and may move key items toward dream sources. Every random choice draws from generator_.
 * itemPool_, keyItemSources_, timesOffered_ and the priority deck and carry are shared between
 * these steps, so they must run in this order.
 */
#include "world/item_randomizer.hpp"

#include <algorithm>
#include <ostream>

#include "base/randomizer_exception.hpp"
#include "world/item_ids.hpp"
#include "world/item_source.hpp"
#include "world/item_table.hpp"
#include "world/money_values.hpp"
#include "world/random_draws.hpp"
#include "world/world.hpp"
#include "world/world_node.hpp"

namespace kelmora {

namespace {

template <typename List, typename T>
bool contains(const List& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A source counts as a shop when it has at least one price address; shops then refuse items worth
// 0 gold and, when money is checked, items the player cannot yet afford.
bool is_shop(const ItemSource* source) { return !source->priceAddresses.empty(); }

std::string path_line(const WorldPath* path) { return path->from->id + " --> " + path->to->id; }

// How often a source stands in the offered list: 4 the first time it is
// eligible, then 3, 2 and 1 from then on.
int32_t offer_base(int32_t times_offered) { return std::max(1, 5 - times_offered); }

}  // namespace

// Decided by the name prefix alone; no other field of the source is looked at.
bool is_dream_source(const ItemSource* source) { return source->name.starts_with("Dream "); }

// Adding 50 before the integer division rounds half up: 7 sources at priority 50 give (350 + 50) /
// 100 = 4, and 6 sources at 25 give (150 + 50) / 100 = 2.
int32_t dream_share_target(int32_t relevant_sources, int32_t dream_priority) {
    return (relevant_sources * dream_priority + 50) / 100;
}

// The generator is seeded from the settings, so one seed and one call order give one placement.
// Without dream dungeon mode the priority is 0, which turns off the dream list, the deck and
// apply_dream_priority; the progression weight still scales dream sources inside the normal list.
ItemRandomizer::ItemRandomizer(World& world, const ItemTable& items, const RandomizerSettings& settings,
                               std::ostream& out)
    : world_(world),
      items_(items),
      settings_(settings),
      out_(out),
      generator_(settings.seed),
      dreamProgressionWeight_(settings.dreamProgressionWeight),
      dreamPriority_(settings.dreamDungeonMode ? settings.dreamPriority : 0),
      solver_(world) {}

const Item* ItemRandomizer::nothing() const { return &items_.items[item_ids::NOTHING]; }

void ItemRandomizer::randomize(const CrashDump& crash_dump) {
    build_item_pool();
    solver_.setup(world_.node("inoa"), world_.node("end"), world_.startingInventory);

    // Stops on the first step in which the solver makes no progress. Each round opens at most one
    // blocked path, then refreshes the solver's inventory before its next step.
    bool progress = true;
    while (progress) {
        progress = solver_.run_step();
        open_blocked_path();
        solver_.refresh_inventory();
    }

    // The fill runs before the shop chain, so the chain sees which Lurvy slots ended up with the
    // empty item.
    fill_remaining_sources();
    chain_shop_replacements();
    if (money_drops_off == 1 && !goal_reachable()) {
        throw RandomizerException("Not enough money for the shops this seed needs");
    }
    // Required items come from the solver that did the placement; the crash dump is handed on to
    // it.
    requiredItems_ = solver_.minimal_inventory(crash_dump);
    if (dreamPriority_ != 0) apply_dream_priority();

    nlohmann::ordered_json names = nlohmann::ordered_json::array();
    for (const Item* item : requiredItems_) names.push_back(item->name);
    solver_.log()["requiredItems"] = std::move(names);
}

void ItemRandomizer::build_item_pool() {
    itemPool_.clear();
    const bool all_filled = std::all_of(world_.itemSources.begin(), world_.itemSources.end(),
                                        [](const auto& source) { return source->item != nullptr; });
    if (all_filled) return;

    // Start from the world's expected count of each item and subtract every item already placed.
    // With a distribution of 2 Herbs and 3 sources that already hold Herbs, the third one hits a
    // count of 0 and throws.
    std::array<uint8_t, ITEM_COUNT> counts = world_.itemDistribution;
    std::size_t empty_sources = 0;
    for (const auto& source : world_.itemSources) {
        if (source->item == nullptr) {
            ++empty_sources;
            continue;
        }
        uint8_t& count = counts.at(source->item->id);
        if (count == 0) {
            throw RandomizerException("There are more " + source->item->name +
                                      " already placed than the expected number in the item pool");
        }
        --count;
    }
    // The pool is built in id order, which is why it is shuffled at the end.
    for (std::size_t id = 0; id < ITEM_COUNT; ++id) itemPool_.insert(itemPool_.end(), counts[id], &items_.items[id]);

    const std::size_t pool_size = itemPool_.size();
    // Only more items than empty sources is an error. Fewer items are padded with the empty item:
    // 40 items for 43 sources add 3 copies of it.
    if (empty_sources < pool_size) {
        throw RandomizerException(
            "The number of items in item pool is not the same as the number of empty item sources (" +
            std::to_string(pool_size) + " =/= " + std::to_string(empty_sources) + ")");
    }
    if (empty_sources > pool_size) {
        out_ << "Warning: Item pool (" << pool_size << " items) is smaller than the empty item sources pool ("
             << empty_sources << " item sources).\n"
             << "Remaining sources will remain empty.\n\n";
        itemPool_.insert(itemPool_.end(), empty_sources - pool_size, nothing());
    }
    shuffle_drawing(itemPool_, generator_);
}

// A blocked path qualifies when it lacks no nodes and the pool holds at least as many copies of
// each missing item as the path asks for; a path missing two Herbs needs two Herbs left in the
// pool. It is entered weight times, so after the shuffle its chance of coming first is its weight
// over the summed weights. A path of weight 0 is logged but cannot be chosen.
std::vector<const WorldPath*> ItemRandomizer::candidate_paths(nlohmann::ordered_json& step_log) {
    std::vector<const WorldPath*> candidates;
    for (const WorldPath* path : solver_.blocked_paths()) {
        if (!solver_.missing_nodes(path).empty()) continue;
        std::map<const Item*, std::size_t, ItemIdOrder> missing;
        for (const Item* item : solver_.missing_items(path)) ++missing[item];
        const bool pool_holds_them = std::all_of(missing.begin(), missing.end(), [this](const auto& entry) {
            return static_cast<std::size_t>(std::count(itemPool_.begin(), itemPool_.end(), entry.first)) >=
                   entry.second;
        });
        if (!pool_holds_them) continue;
        candidates.insert(candidates.end(), path->weight, path);
        step_log["blockedPaths"].push_back(path_line(path));
    }
    shuffle_drawing(candidates, generator_);
    return candidates;
}

// Sources for all the path's missing items are chosen before any is placed. The growing chosen
// list is passed along so that no two of those items get the same source.
void ItemRandomizer::open_blocked_path() {
    nlohmann::ordered_json& step_log = solver_.log()["steps"][std::to_string(solver_.step())];
    step_log["blockedPaths"] = nlohmann::ordered_json::array();
    // Every candidate passed the pool test, so the first one is opened.
    const std::vector<const WorldPath*> candidates = candidate_paths(step_log);
    if (candidates.empty()) return;
    const WorldPath* path = candidates.front();

    const std::vector<const Item*> missing = solver_.missing_items(path);
    std::vector<ItemSource*> chosen;
    for (const Item* item : missing) chosen.push_back(choose_source(item, chosen));

    step_log["chosenPath"] = path_line(path);
    for (std::size_t i = 0; i < missing.size(); ++i) {
        chosen[i]->set_item(missing[i]);
        // The pool test in candidate_paths ensures that a copy is there to erase; exactly one copy
        // leaves the pool per placed item.
        itemPool_.erase(std::find(itemPool_.begin(), itemPool_.end(), missing[i]));
        keyItemSources_.push_back(chosen[i]);
        step_log["placedKeyItems"][chosen[i]->name] = missing[i]->name;
    }
}

// A source is offered only if it is reachable, empty, not already chosen, allows progression and
// fits the item. When money is checked, a shop also needs the item's gold value to be within the
// solver's money. Every offer raises the count even when another source is picked, so a source
// offered often weighs less later. A dream source on its second offer, with weight 2 and no
// priority, stands 2 * 3 = 6 times. A negative weight gives it no entries.
ItemRandomizer::OfferedSources ItemRandomizer::offered_sources(const Item* item,
                                                               const std::vector<ItemSource*>& chosen) {
    OfferedSources offered;
    for (ItemSource* source : solver_.reachable_sources()) {
        if (contains(chosen, source)) continue;
        if (source->item != nullptr || !source->progressionAllowed || !item_fits_source(item, source)) continue;
        if (money_drops_off == 1 && is_shop(source) && item->known_gold_value() > solver_.money()) continue;

        const int32_t base = offer_base(++timesOffered_[source]);
        const bool dream = is_dream_source(source);
        const int32_t factor = dream && dreamPriority_ == 0 ? dreamProgressionWeight_ : 1;
        std::vector<ItemSource*>& list = dream && dreamPriority_ != 0 ? offered.dream : offered.normal;
        list.insert(list.end(), static_cast<std::size_t>(std::max(0, factor * base)), source);
    }
    return offered;
}

// The falcon merges both lists and skips the deck; other items ask use_dream_list which list to
// draw from. Taking the front after the shuffle picks each source in proportion to its entries.
// The error counts all reachable sources, not only the eligible ones.
ItemSource* ItemRandomizer::choose_source(const Item* item, const std::vector<ItemSource*>& chosen) {
    OfferedSources offered = offered_sources(item, chosen);
    std::vector<ItemSource*>& normal_list = offered.normal;
    std::vector<ItemSource*>& dream_list = offered.dream;
    std::vector<ItemSource*>* in_use = &normal_list;
    if (dreamPriority_ != 0) {
        if (item->id == item_ids::GILDED_FALCON) {
            normal_list.insert(normal_list.end(), dream_list.begin(), dream_list.end());
        } else if (use_dream_list(dream_list.empty(), normal_list.empty())) {
            in_use = &dream_list;
        }
    }
    if (in_use->empty()) {
        throw RandomizerException("Could not place " + item->name + " in any of the " +
                                  std::to_string(solver_.reachable_sources().size()) + " possible sources.");
    }
    shuffle_drawing(*in_use, generator_);
    return in_use->front();
}

// The deck holds one card per quarter of the priority: at 50 it is two 1s and two 0s, so two of
// every four key items ask for a dream source. It is reshuffled when it runs out. When the wanted
// list is empty the item goes to the other list and the carry records the debt, so a later
// opposite draw is turned around. If both lists are empty, choose_source throws.
bool ItemRandomizer::use_dream_list(bool dream_list_empty, bool normal_list_empty) {
    if (priorityDeck_.empty()) {
        priorityDeck_ = {dreamPriority_ >= 25, dreamPriority_ >= 50, dreamPriority_ >= 75, dreamPriority_ >= 100};
        standard_shuffle(priorityDeck_, generator_);
    }
    const bool drawn = priorityDeck_.back() != 0;
    priorityDeck_.pop_back();

    // A positive carry is owed dream placements, a negative one others.
    bool dream_wanted = drawn;
    if (priorityCarry_ > 0 && !drawn) {
        --priorityCarry_;
        dream_wanted = true;
    } else if (priorityCarry_ < 0 && drawn) {
        ++priorityCarry_;
        dream_wanted = false;
    }

    if (dream_wanted) {
        if (!dream_list_empty) return true;
        ++priorityCarry_;
        return normal_list_empty;
    }
    if (!normal_list_empty) return false;
    --priorityCarry_;
    return true;
}

// Judged on current contents, so the order of filling matters. Shops refuse items worth 0 gold.
// known_gold_value throws on an unknown value, so testing such an item against a shop stops the
// run.
bool ItemRandomizer::item_fits_source(const Item* item, const ItemSource* source) const {
    if (source->forbidPreciousItems && item->precious) return false;
    if (is_shop(source) && item->known_gold_value() == 0) return false;
    if (source->merrickItemAddress != 0 && item->id == item_ids::GILDED_FALCON) return false;
    const WorldNode* node = source->node;
    // A unique-item node refuses an item that any of its sources already holds; the empty item is
    // exempt and may repeat.
    if (node != nullptr && node->shouldHaveUniqueItems && item->id != item_ids::NOTHING) {
        for (const ItemSource* other : node->itemSources) {
            if (other->item == item) return false;
        }
    }
    return true;
}

// A stable sort after the shuffle keeps equal sources in random order while putting the most
// constrained first. Unique-item nodes score 2 and a precious ban scores 1, so a source with both
// (3) chooses from the pool before all others.
void ItemRandomizer::fill_remaining_sources() {
    std::vector<ItemSource*> empty_sources;
    for (const auto& source : world_.itemSources) {
        if (source->item == nullptr) empty_sources.push_back(source.get());
    }
    shuffle_drawing(empty_sources, generator_);
    std::stable_sort(empty_sources.begin(), empty_sources.end(), [](const ItemSource* a, const ItemSource* b) {
        return a->placement_priority() > b->placement_priority();
    });
    for (ItemSource* source : empty_sources) fill_source(source);

    for (const Item* item : itemPool_) {
        out_ << "[WARNING] Item '" << item->name << "' is remaining in the item pool at end of generation.\n";
    }
    itemPool_.clear();
}

// Takes the first fitting item in pool order, which is the shuffled draw order from
// build_item_pool, since items have only been erased since then. A source that nothing fits gets
// the empty item and a warning.
void ItemRandomizer::fill_source(ItemSource* source) {
    const auto fitting = std::find_if(itemPool_.begin(), itemPool_.end(),
                                      [&](const Item* item) { return item_fits_source(item, source); });
    if (fitting == itemPool_.end()) {
        out_ << "[WARNING] Item source '" << source->name << "' could not be filled with any item of the item pool.\n";
        source->set_item(nothing());
        return;
    }
    source->set_item(*fitting);
    itemPool_.erase(fitting);
}

// Lurvy's fifth slot offers its three items one after another. An empty item in an earlier place
// is closed up: empty, Herbs, Sword becomes Herbs, Sword, empty, and with only the third filled,
// both passes move it to the front.
void ItemRandomizer::chain_shop_replacements() {
    ItemSource* first = world_.item_source("Lurvy's Shop: Item #5 (Leather Armor)");
    ItemSource* second = world_.item_source("Lurvy's Shop: Item #5 replacement when bought once (Life Vessel)");
    ItemSource* third = world_.item_source("Lurvy's Shop: Item #5 replacement when bought twice (Wonder Essence)");
    // The slot shows its items in order, the empty item last.
    if (second->item == nothing()) {
        second->set_item(third->item);
        third->set_item(nothing());
    }
    if (first->item == nothing()) {
        first->set_item(second->item);
        second->set_item(third->item);
        third->set_item(nothing());
    }
}

// The dropped step log keeps checks out of the placer's own solver log.
WorldSolver ItemRandomizer::check_solver() const {
    return WorldSolver(world_, solver_.graph(), WorldSolver::StepLog::Dropped);
}

bool ItemRandomizer::goal_reachable(std::vector<const Item*>* minimal_inventory) const {
    WorldSolver check = check_solver();
    const WorldNode* start = world_.node("inoa");
    const WorldNode* goal = world_.node("end");
    if (!check.reaches(start, goal, world_.startingInventory)) return false;
    if (minimal_inventory != nullptr) {
        // The minimal inventory tests the inventory of a whole exploration.
        check.solve(start, goal, world_.startingInventory);
        *minimal_inventory = check.minimal_inventory();
    }
    return true;
}

bool ItemRandomizer::is_key_item_source(const ItemSource* source) const {
    return contains(keyItemSources_, source);
}

bool ItemRandomizer::is_required(const Item* item) const { return contains(requiredItems_, item); }

// Up to 64 passes, each making at most one swap toward the target. With 10 relevant sources at
// priority 50 the target is 5; with 7 of them in dreams, too_many holds, so dream key sources give
// up their items to filled, non-key, non-fixed, non-dream sources that allow progression. A pass
// with no kept swap ends the loop.
void ItemRandomizer::apply_dream_priority() {
    if (dreamPriority_ == 0) return;
    for (int pass = 0; pass < 64; ++pass) {
        std::vector<ItemSource*> relevant;
        for (ItemSource* source : keyItemSources_) {
            // A source can appear more than once in keyItemSources_, so duplicates are skipped to
            // keep the count right.
            if (contains(relevant, source) || source->item->id == item_ids::GILDED_FALCON ||
                !is_required(source->item)) {
                continue;
            }
            relevant.push_back(source);
        }
        const auto in_dreams = static_cast<int32_t>(std::count_if(relevant.begin(), relevant.end(), is_dream_source));
        const int32_t target = dream_share_target(static_cast<int32_t>(relevant.size()), dreamPriority_);
        if (in_dreams == target) return;

        const bool too_many = target < in_dreams;
        std::vector<ItemSource*> take_from;
        for (ItemSource* source : relevant) {
            if (is_dream_source(source) == too_many) take_from.push_back(source);
        }
        std::vector<ItemSource*> give_to;
        // The index doubles as the source id; fixed sources are stored by 16-bit id, so a higher
        // index cannot be fixed.
        for (std::size_t index = 0; index < world_.itemSources.size(); ++index) {  // index: the source id
            ItemSource* source = world_.itemSources[index].get();
            if (is_dream_source(source) == too_many || source->item == nullptr || source->item == nothing() ||
                !source->progressionAllowed || is_key_item_source(source)) {
                continue;
            }
            if (index <= UINT16_MAX && settings_.fixedItemSources.contains(static_cast<uint16_t>(index))) continue;
            give_to.push_back(source);
        }
        shuffle_drawing(take_from, generator_);
        shuffle_drawing(give_to, generator_);

        bool swapped = false;
        for (ItemSource* from : take_from) {
            for (ItemSource* to : give_to) {
                const Item* key_item = from->item;
                const Item* other_item = to->item;
                // Both sources are emptied first, so that the unique-item check does not count the
                // item that is being moved out of a node.
                from->set_item(nothing());
                to->set_item(nothing());
                const bool allowed = item_fits_source(key_item, to) && item_fits_source(other_item, from);
                if (allowed) {
                    from->set_item(other_item);
                    to->set_item(key_item);
                    std::vector<const Item*> minimal;
                    // A swap is kept only if a fresh solver still reaches the goal. The key source
                    // record then follows the key item, and the required items are taken from that
                    // check.
                    if (goal_reachable(&minimal)) {
                        std::replace(keyItemSources_.begin(), keyItemSources_.end(), from, to);
                        requiredItems_ = std::move(minimal);
                        swapped = true;
                        break;
                    }
                }
                // Restores both sources after a failed attempt; a kept swap breaks out before
                // reaching this.
                from->set_item(key_item);
                to->set_item(other_item);
            }
            if (swapped) break;
        }
        if (!swapped) return;
    }
}

// Only key sources whose item is still required are written, keyed by source name.
nlohmann::ordered_json ItemRandomizer::playthrough_to_json() const {
    if (keyItemSources_.empty() || requiredItems_.empty()) return nullptr;
    nlohmann::ordered_json playthrough = nlohmann::ordered_json::object();
    for (const ItemSource* source : keyItemSources_) {
        if (is_required(source->item)) playthrough[source->name] = source->item->name;
    }
    return playthrough;
}

}  // namespace kelmora
