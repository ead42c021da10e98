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

#include "app/randomizer_settings.hpp"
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

    std::vector<std::unique_ptr<ItemSource>> itemSources;
    NodeMap nodes;
    std::vector<std::unique_ptr<WorldPath>> paths;
    std::vector<std::unique_ptr<WorldRegion>> regions;
    std::map<std::string, std::unique_ptr<HintSource>, std::less<>> hintSources;
    std::array<uint8_t, ITEM_COUNT> itemDistribution{};
    std::vector<const Item*> startingInventory;
    nlohmann::ordered_json doorsData;  // null until the random doors fill it
};

}  // namespace kelmora
