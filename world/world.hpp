#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "base/randomizer_settings.hpp"
#include "world/hint_source.hpp"
#include "world/item_source.hpp"
#include "world/world_node.hpp"
#include "world/world_path.hpp"
#include "world/world_region.hpp"
#include "world/world_tables.hpp"

namespace kelmora {

class ItemTable;

// The logic graph of one generation: it owns every item source, node, path,
// region and hint source, and carries what the world changes compute for
// the placer. Its records point to the items of the ItemTable it was built
// with, which must outlive it.
class World {
public:
    // The world of the tables compiled into the program.
    explicit World(const ItemTable& items);
    // The world of the given table texts.
    World(const ItemTable& items, const WorldTables& tables);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The node of that exact id; a missing id fails as std::map::at does.
    WorldNode* node(std::string_view id) const;

    // The first source whose display name equals the text, or else the one
    // source whose plain name does. None, or two by plain name, fail with
    // std::out_of_range.
    ItemSource* item_source(std::string_view name) const;

    // The source id: the source's position in itemSources.
    uint64_t item_source_index(const ItemSource* source) const;

    // The sources holding exactly this item, in list order.
    std::vector<ItemSource*> item_sources_holding(const Item* item) const;

    // The paths leaving the node, and the two-way paths arriving there, in list order.
    std::vector<WorldPath*> paths_touching(const WorldNode* node) const;

    // The first region of that exact name, or null.
    WorldRegion* region_by_name(std::string_view name) const;

    // Writes the nodes, paths, item sources and regions in their JSON forms
    // to world_node.json, world_path.json, item_sources.json and
    // world_region.json in the folder, which must exist; a file that cannot
    // be opened is skipped.
    void dump_json_files(const std::filesystem::path& folder = "./json_data") const;

    // The finished game for the log: "hints", every hint source's text by
    // name in key order, and "itemSources", the item every source holds by
    // display name, grouped by region: the nodes the region lists, then those
    // that take the region without being listed. Either is absent when it
    // would be empty.
    nlohmann::ordered_json spoiler_to_json() const;

    // Reshapes the graph for the settings, before any item is placed: fixed
    // placements, progression bans, the item distribution, the dreams, the
    // starting inventory, random doors, progressive items, armor removal,
    // crests and the Lake Shrine options, in this order. Source and item ids
    // of the settings outside the world and the item table are refused.
    void apply_settings(const RandomizerSettings& settings, const ItemTable& items);

    // Folds every tier item of the progressive slots into the slot's upgrade
    // item: in the distribution, the fixed placements and the paths.
    void apply_progressive_items(const RandomizerSettings& settings, const ItemTable& items);

    // Counts the crests of the pool into the distribution and drops the
    // crests the game hands out at the start from the Lake Shrine path.
    void apply_crests(const ItemTable& items);

    // Opens the Lake Shrine without crests: its entrance needs Fire Wand, the
    // flail and Spring Bean, the last boss the crests, and the archery chest
    // gets a node of its own behind the bow, in the interior's region but
    // not among the nodes that region lists.
    void open_lake_shrine_early(const RandomizerSettings& settings, const ItemTable& items);

    // The dreams of Nightmare mode: a region, gate nodes and paths and a hint
    // source per dream, and an item source per dream chest.
    void add_dream_chests(const RandomizerSettings& settings, const ItemTable& items);

    // Shuffles the dungeon entrances and the boss warps, rewires the graph
    // through door nodes and records both in doorsData. The extra
    // requirements of the doors come from the table compiled into the
    // program, or from the given JSON text.
    void randomize_doors_and_warps(const RandomizerSettings& settings, const ItemTable& items);
    void randomize_doors_and_warps(const RandomizerSettings& settings, const ItemTable& items,
                                   std::string_view extra_requirements_text);

    std::vector<std::unique_ptr<ItemSource>> itemSources;
    NodeMap nodes;
    std::vector<std::unique_ptr<WorldPath>> paths;
    std::vector<std::unique_ptr<WorldRegion>> regions;
    std::map<std::string, std::unique_ptr<HintSource>, std::less<>> hintSources;
    std::array<uint8_t, ITEM_COUNT> itemDistribution{};
    std::vector<const Item*> startingInventory;
    nlohmann::ordered_json doorsData;  // null until the random doors fill it

private:
    // A new node of that id, from an empty body; the id must be new.
    WorldNode* create_node(const std::string& id);
    // A new one-way path of weight 1 at the end of paths.
    WorldPath* create_path(WorldNode* from, WorldNode* to, std::vector<const Item*> required_items = {},
                           std::vector<WorldNode*> required_nodes = {});
    // Adds to an item's count; a count above 255 fails with the message.
    void add_to_count(uint8_t item_id, unsigned amount, const std::string& message);
    // Moves one item's count onto another's; a count above 255 fails with the message.
    void move_count(uint8_t from_id, uint8_t to_id, const std::string& message);
};

}  // namespace kelmora
