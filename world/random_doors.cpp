/*
 * Shuffles which dungeon each dungeon door leads to, then shuffles the boss warp targets, and
 * records both in doorsData. The step first collects each dungeon's entrances from the overworld
 * side and removes them from the graph. It then rebuilds every door as a new node reached with the
 * old entrance's requirements. The paths on to the new destination carry that destination's own
 * entrance requirements plus the extra alternatives from a JSON table. Item sources named in that
 * table move onto new spot nodes behind the door. Every draw comes from one generator, in this
 * order: destinations first, warps second.
 */
#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/randomizer_exception.hpp"
#include "world/door_tables.hpp"
#include "world/embedded_table.hpp"
#include "world/item_table.hpp"
#include "world/random_draws.hpp"
#include "world/world.hpp"

namespace kelmora {

namespace {

std::string access_point(std::string_view dungeon) { return "ap_" + std::string(dungeon); }

bool is_overworld_side(const WorldNode* node, const WorldNode* overworld) {
    // The overworld side is ap_overworld itself or any node whose id starts with "ap_overworld__".
    return node == overworld || (node != nullptr && node->id.starts_with("ap_overworld__"));
}

}  // namespace

void World::randomize_doors_and_warps(const RandomizerSettings& settings, const ItemTable& items) {
    randomize_doors_and_warps(settings, items, embedded_table_text("door_extra_requirements.json"));
}

void World::randomize_doors_and_warps(const RandomizerSettings& settings, const ItemTable& items,
                                      std::string_view extra_requirements_text) {
    // Per destination: "*" lists the alternatives for entering it from its
    // door, every other member those for reaching one item source. An
    // alternative is a list of item names, all needed.
    const nlohmann::ordered_json extra_requirements = parse_table(extra_requirements_text);
    // XOR with the mask gives this stream a seed different from the plain settings seed that the
    // crest shuffle uses.
    std::mt19937 generator(settings.seed ^ DOOR_SEED_MASK);

    WorldNode* overworld = node("ap_overworld");
    std::array<std::vector<const WorldPath*>, DOOR_DUNGEONS.size()> entrances;
    for (std::size_t i = 0; i < DOOR_DUNGEONS.size(); ++i) {
        const WorldNode* dungeon = node(access_point(DOOR_DUNGEONS[i]));
        for (const auto& path : paths) {
            if (path->to == dungeon && is_overworld_side(path->from, overworld)) entrances[i].push_back(path.get());
        }
        // Any dungeon without an entrance fails here, before the graph is changed.
        if (entrances[i].empty()) {
            throw RandomizerException("No way into " + std::string(DOOR_DUNGEONS[i]) + " for Random Door & Warps");
        }
    }

    // destinations[k] = d means the door of dungeon k leads into dungeon d. With three dungeons
    // and a shuffle giving {2, 0, 1}, dungeon 0's door opens into dungeon 2.
    std::vector<std::size_t> destinations(DOOR_DUNGEONS.size());
    for (std::size_t k = 0; k < destinations.size(); ++k) destinations[k] = k;
    standard_shuffle(destinations, generator);

    // The entrances leave the graph, but their requirements are copied below:
    // they stay alive here until the step ends.
    std::vector<std::unique_ptr<WorldPath>> removed_entrances;
    for (const auto& dungeon_entrances : entrances) {
        for (const WorldPath* entrance : dungeon_entrances) {
            const auto found = std::find_if(paths.begin(), paths.end(),
                                            [entrance](const auto& path) { return path.get() == entrance; });
            // Ownership moves into removed_entrances before the emptied slot is erased, so the
            // entrance pointers stay valid for the copying below.
            removed_entrances.push_back(std::move(*found));
            paths.erase(found);
        }
    }

    // Reset on each call, so only this run's doors and warps are recorded.
    doorsData = nlohmann::ordered_json::object();
    for (std::size_t k = 0; k < DOOR_DUNGEONS.size(); ++k) {
        const std::size_t d = destinations[k];
        const std::string destination(DOOR_DUNGEONS[d]);
        doorsData["doors"][std::string(DOOR_DUNGEONS[k])] = destination;

        WorldNode* dungeon = node(access_point(destination));
        // Door nodes join the destination's region when it has one. create_node throws if the id
        // is already taken.
        auto create_door_node = [&](const std::string& id) {
            WorldNode* made = create_node(id);
            if (dungeon->region != nullptr) dungeon->region->add_node(made);
            return made;
        };
        WorldNode* door = create_door_node("door_" + destination);

        // Reaching door k from the overworld costs what reaching dungeon k did before.
        for (const WorldPath* entrance : entrances[k]) {
            create_path(overworld, door, entrance->requiredItems, entrance->requiredNodes);
        }

        const nlohmann::ordered_json extra = extra_requirements.contains(destination)
                                                 ? extra_requirements.at(destination)
                                                 : nlohmann::ordered_json::object();
        // Without a "*" entry there is one empty alternative, giving exactly one path per entrance
        // with only its copied requirements. For example, two entrances and three alternatives
        // give six paths.
        const nlohmann::ordered_json alternatives =
            extra.contains("*") ? extra.at("*") : nlohmann::ordered_json::array({nlohmann::ordered_json::array()});
        for (const WorldPath* entrance : entrances[d]) {
            for (const auto& alternative : alternatives) {
                WorldPath* inside = create_path(door, dungeon, entrance->requiredItems, entrance->requiredNodes);
                for (const auto& name : alternative) {
                    const Item* item = &items.item_by_name(name.get<std::string>());
                    std::vector<const Item*>& required = inside->requiredItems;
                    // An item already required is not added a second time.
                    if (std::find(required.begin(), required.end(), item) == required.end()) required.push_back(item);
                }
            }
        }

        // n numbers the spots of one destination in table order: door_<destination>_0,
        // door_<destination>_1, and so on.
        std::size_t n = 0;
        for (const auto& [source_name, source_alternatives] : extra.items()) {
            if (source_name == "*") continue;
            // item_source matches display names first, then plain names, and throws when none or
            // several match.
            ItemSource* source = item_source(source_name);
            WorldNode* spot = create_door_node("door_" + destination + "_" + std::to_string(n++));
            for (const auto& alternative : source_alternatives) {
                std::vector<const Item*> required;
                for (const auto& name : alternative) required.push_back(&items.item_by_name(name.get<std::string>()));
                // Each alternative is its own path from door to spot, so any one of them suffices.
                create_path(door, spot, std::move(required));
            }
            source->set_node(spot);
        }
    }

    // Only the first BOSS_WARPS.size() shuffled candidates are used, assigned in the order of
    // BOSS_WARPS.
    std::vector<std::string_view> warp_targets(BOSS_WARP_CANDIDATES.begin(), BOSS_WARP_CANDIDATES.end());
    standard_shuffle(warp_targets, generator);
    for (std::size_t w = 0; w < BOSS_WARPS.size(); ++w) {
        doorsData["bossWarps"][std::string(BOSS_WARPS[w])] = std::string(warp_targets[w]);
    }
}

}  // namespace kelmora
