/*
 * Owns the logic graph and loads it from tables in a fixed order: nodes, regions, paths, item
 * sources, hint sources. Each later kind resolves names against what came before it: regions claim
 * nodes, paths name nodes and items, sources attach to nodes, and hints read the world. The
 * lookups are linear searches over the owning containers, and they throw or return null when
 * nothing matches. create_node and create_path extend the graph after loading. add_to_count and
 * move_count keep itemDistribution within MAX_ITEM_COUNT.
 */
#include "world/world.hpp"

#include <stdexcept>
#include <string>

#include "base/randomizer_exception.hpp"
#include "base/write_json_file.hpp"
#include "world/embedded_table.hpp"
#include "world/item_table.hpp"

namespace kelmora {

World::World(const ItemTable& items) : World(items, WorldTables::embedded()) {}

World::World(const ItemTable& items, const WorldTables& tables) {
    const nlohmann::ordered_json node_table = parse_table(tables.nodes);
    for (const auto& [id, body] : node_table.items()) nodes.emplace(id, WorldNode::from_json(body, id));

    for (const auto& element : parse_table(tables.regions)) regions.push_back(WorldRegion::from_json(element, *this));
    // Every node must have been claimed by some region while the regions were read.
    for (const auto& [id, node] : nodes) {
        if (node->region == nullptr) throw RandomizerException("Node '" + id + "' doesn't belong to any region");
    }

    // row counts from 0 in the path table's order and goes to each path reader.
    std::size_t row = 0;
    for (const auto& element : parse_table(tables.paths)) {
        paths.push_back(WorldPath::from_json(element, nodes, items, row++));
    }

    for (const auto& element : parse_table(tables.itemSources)) {
        itemSources.push_back(ItemSource::from_json(element, items, *this));
    }

    const nlohmann::ordered_json hint_table = parse_table(tables.hintSources);
    for (const auto& [key, body] : hint_table.items()) hintSources.emplace(key, HintSource::from_json(body, *this));
}

// Resetting by hand fixes the order of destruction, instead of leaving it to the reverse order of
// the member declarations.
World::~World() {
    // Kind by kind: sources, nodes, paths, regions, hint sources.
    for (auto& source : itemSources) source.reset();
    for (auto& [id, node] : nodes) node.reset();
    for (auto& path : paths) path.reset();
    for (auto& region : regions) region.reset();
    for (auto& [key, hint] : hintSources) hint.reset();
}

WorldNode* World::node(std::string_view id) const { return node_at(nodes, id); }

// An exact display-name match wins and returns the first such source. Only then is the plain name
// tried, and it must be unique. For example, "Chest (Sword)" matches a display name, while a bare
// "Chest" shared by two sources throws.
ItemSource* World::item_source(std::string_view name) const {
    for (const auto& source : itemSources) {
        if (source->display_name() == name) return source.get();
    }
    ItemSource* found = nullptr;
    for (const auto& source : itemSources) {
        if (source->name != name) continue;
        if (found != nullptr) throw std::out_of_range("Ambiguous ItemSource name '" + std::string(name) + "'");
        found = source.get();
    }
    if (found == nullptr) throw std::out_of_range("No ItemSource with name '" + std::string(name) + "'");
    return found;
}

// The id is the position in itemSources, found by pointer comparison. A source not in the list
// throws.
uint64_t World::item_source_index(const ItemSource* source) const {
    for (std::size_t index = 0; index < itemSources.size(); ++index) {
        if (itemSources[index].get() == source) return index;
    }
    throw std::out_of_range("ItemSource was not found when looking for its ID");
}

std::vector<ItemSource*> World::item_sources_holding(const Item* item) const {
    std::vector<ItemSource*> holding;
    for (const auto& source : itemSources) {
        if (source->item == item) holding.push_back(source.get());
    }
    return holding;
}

std::vector<WorldPath*> World::paths_touching(const WorldNode* node) const {
    std::vector<WorldPath*> touching;
    for (const auto& path : paths) {
        // Both kinds count: paths that start at the node and two-way paths that end at it.
        if (path->from == node || (path->twoWay && path->to == node)) touching.push_back(path.get());
    }
    return touching;
}

WorldRegion* World::region_by_name(std::string_view name) const {
    for (const auto& region : regions) {
        if (region->name == name) return region.get();
    }
    // Returns null when no region matches, unlike item_source, which throws.
    return nullptr;
}

void World::dump_json_files(const std::filesystem::path& folder) const {
    // The nodes are written as an object keyed by id. The other three kinds are written as arrays
    // in their list order.
    nlohmann::ordered_json node_bodies = nlohmann::ordered_json::object();
    for (const auto& [id, node] : nodes) node_bodies[id] = node->to_json();
    write_json_file(node_bodies, folder / "world_node.json");

    auto list_of = [](const auto& records) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const auto& record : records) list.push_back(record->to_json());
        return list;
    };
    write_json_file(list_of(paths), folder / "world_path.json");
    write_json_file(list_of(itemSources), folder / "item_sources.json");
    write_json_file(list_of(regions), folder / "world_region.json");
}

WorldNode* World::create_node(const std::string& id) {
    // emplace does not replace an existing entry: a taken id throws, and the new node is
    // discarded.
    const auto [entry, created] = nodes.emplace(id, WorldNode::from_json(nlohmann::ordered_json::object(), id));
    if (!created) throw RandomizerException("Node '" + id + "' exists already");
    return entry->second.get();
}

WorldPath* World::create_path(WorldNode* from, WorldNode* to, std::vector<const Item*> required_items,
                              std::vector<WorldNode*> required_nodes) {
    auto path = std::make_unique<WorldPath>();
    path->from = from;
    path->to = to;
    path->requiredItems = std::move(required_items);
    path->requiredNodes = std::move(required_nodes);
    paths.push_back(std::move(path));
    // The path is owned through a unique_ptr, so the returned pointer stays valid when the vector
    // grows.
    return paths.back().get();
}

void World::add_to_count(uint8_t item_id, unsigned amount, const std::string& message) {
    // The sum is computed as unsigned, so it cannot wrap around in uint8_t. For example, a count
    // of 3 plus 2 gives 5, which is stored only if it does not exceed MAX_ITEM_COUNT. On failure
    // the count stays unchanged.
    const unsigned sum = itemDistribution.at(item_id) + amount;
    if (sum > MAX_ITEM_COUNT) throw RandomizerException(message);
    itemDistribution.at(item_id) = static_cast<uint8_t>(sum);
}

void World::move_count(uint8_t from_id, uint8_t to_id, const std::string& message) {
    // The whole count of from_id is added to to_id before from_id is zeroed, so a throw leaves
    // both counts as they were.
    add_to_count(to_id, itemDistribution.at(from_id), message);
    itemDistribution.at(from_id) = 0;
}

}  // namespace kelmora
