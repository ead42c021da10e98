/*
 * Checks an item table and the world tables for consistency, and compares their sizes with fixed
 * counts. audit_world_tables parses every table and feeds node ids, region memberships, path ends
 * and requirements, source nodes and items, and hint nodes through an Auditor that collects error
 * text. It then runs the program's World and WorldRegion readers over the tables. The report lists
 * rows and per-key counts against kGameTables plus a few totals. Nodes that no region lists are
 * gathered apart from the errors.
 */
#include "support/world_table_audit.hpp"

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string_view>

#include "world/embedded_table.hpp"
#include "world/item_table.hpp"
#include "world/world.hpp"

namespace kelmora {

namespace {

using Json = nlohmann::ordered_json;

// A key and how many rows of the game's table carry it.
struct KeyCount {
    const char* key;
    std::size_t game;
};

// A table file, its row count in the game, and its keys in report order.
struct GameTable {
    const char* file;
    std::size_t rows;
    std::vector<KeyCount> keys;
};

// The rows and keys of the game's own tables.
const GameTable kGameTables[] = {
    {"items.json", 90, {{"name", 90}, {"slot", 80}, {"tier", 80}, {"goldValue", 53}, {"precious", 15}, {"maxQuantity", 10}}},
    {"world_node.json", 277, {{"hints", 269}, {"graphPos", 133}, {"shouldHaveUniqueItems", 2}}},
    {"world_region.json", 39, {{"name", 39}, {"nodeIds", 39}, {"hintName", 22}, {"canBeHintedAsRequired", 14}}},
    {"world_path.json", 395, {{"fromId", 395}, {"toId", 395}, {"requiredItems", 189}, {"twoWay", 112}, {"requiredNodes", 3}}},
    {"item_sources.json", 291, {{"name", 291}, {"nodeId", 291}, {"vanillaItem", 291}, {"address", 290},
                                {"spriteAddress", 27}, {"priceAddress", 11}, {"forbidPreciousItems", 9},
                                {"merrickItemAddress", 8}}},
    {"hint_sources.json", 12, {{"name", 12}, {"nodeId", 12}, {"text", 12}}},
};

// The ids of an object's entries in text order, duplicates included (the
// parsed object keeps one of them).
std::vector<std::string> entry_ids(std::string_view text) {
    std::vector<std::string> ids;
    // The callback sees each depth-1 key as it is read, before duplicates merge, so an id that
    // stands twice is collected twice. Returning true keeps every value.
    const Json::parser_callback_t collect = [&ids](int depth, Json::parse_event_t event, Json& parsed) {
        if (depth == 1 && event == Json::parse_event_t::key) ids.push_back(parsed.get<std::string>());
        return true;
    };
    const Json parsed = Json::parse(text.begin(), text.end(), collect, true, false);
    return ids;
}

std::string count_line(const GameTable& game, const Json& table) {
    std::map<std::string, std::size_t> counts;
    // Iterating an object table visits its values, so node and hint bodies are counted like array
    // rows.
    for (const auto& row : table) {
        // A null value marks a value the table lacks.
        for (const auto& [key, value] : row.items()) counts[key] += value.is_null() ? 0 : 1;
    }
    std::ostringstream line;
    // A 10-row path table with 8 fromIds would start "world_path.json: 10 rows of the game's 395;
    // fromId 8/395".
    line << game.file << ": " << table.size() << " rows of the game's " << game.rows << ";";
    const char* separator = " ";
    for (const KeyCount& key : game.keys) {
        // operator[] inserts 0 for keys no row carries, so absent keys print as 0.
        line << separator << key.key << " " << counts[key.key] << "/" << key.game;
        separator = ", ";
    }
    return line.str();
}

class Auditor {
public:
    // An item without a name counts as the name "", so two such items are reported as a duplicate.
    Auditor(const Json& items, const Json& nodes) : nodes_(nodes) {
        for (const auto& item : items) {
            const std::string name = item.value("name", "");
            if (!item_names_.insert(name).second) error("item name '" + name + "' stands twice");
        }
    }

    void node(const std::string& id, const std::string& where) {
        if (!nodes_.contains(id)) error(where + " names the missing node '" + id + "'");
    }
    void item(const std::string& name, const std::string& where) {
        if (!item_names_.contains(name)) error(where + " names the missing item '" + name + "'");
    }
    void error(const std::string& text) { errors.push_back(text); }

    std::vector<std::string> errors;

private:
    // Held by reference; the nodes Json must outlive the Auditor, as it does in
    // audit_world_tables.
    const Json& nodes_;
    std::set<std::string> item_names_;
};

// Each repeat is reported, so an id that appears three times gives two errors.
void check_ids(const std::vector<std::string>& ids, const std::string& what, Auditor& auditor) {
    std::set<std::string> seen;
    for (const std::string& id : ids) {
        if (!seen.insert(id).second) auditor.error(what + " '" + id + "' stands twice");
    }
}

// Runs the program's own readers over the tables, with one region that
// holds every node so that a world can be built without the region table.
void check_readers(const WorldTables& tables, const Json& nodes, const Json& regions, Auditor& auditor) {
    // The region table is replaced by one region "all" listing every node, so World can be built
    // even when the regions are broken. The real regions are then read one by one against that
    // world. The first exception, from World or from any region, ends the check as a single error.
    Json all_nodes = Json::array({Json::object({{"name", "all"}, {"nodeIds", Json::array()}})});
    for (const auto& [id, body] : nodes.items()) all_nodes[0]["nodeIds"].push_back(id);
    const std::string one_region = all_nodes.dump();
    WorldTables readable = tables;
    readable.regions = one_region;
    try {
        // Default-built, so the readers use the item table compiled in, not items_text.
        const ItemTable items;
        World world(items, readable);
        for (const auto& region : regions) WorldRegion::from_json(region, world);
    } catch (const std::exception& e) {
        auditor.error(std::string("the readers refuse the tables: ") + e.what());
    }
}

}  // namespace

WorldTableAudit audit_compiled_tables() {
    return audit_world_tables(embedded_table_text("items.json"), WorldTables::embedded());
}

WorldTableAudit audit_world_tables(std::string_view items_text, const WorldTables& tables) {
    const Json items = parse_table(items_text);
    const Json nodes = parse_table(tables.nodes);
    const Json regions = parse_table(tables.regions);
    const Json paths = parse_table(tables.paths);
    const Json sources = parse_table(tables.itemSources);
    const Json hints = parse_table(tables.hintSources);

    Auditor auditor(items, nodes);
    check_ids(entry_ids(tables.nodes), "node id", auditor);
    check_ids(entry_ids(tables.hintSources), "hint source key", auditor);

    std::map<std::string, std::string> region_of;
    std::size_t memberships = 0;
    for (const auto& region : regions) {
        const std::string name = region.value("name", "");
        for (const auto& id : region.value("nodeIds", Json::array())) {
            ++memberships;
            auditor.node(id.get<std::string>(), "region '" + name + "'");
            // emplace keeps the first region's name, so the error names both regions. memberships
            // counts every listing, including repeats.
            const auto [place, added] = region_of.emplace(id, name);
            if (!added) auditor.error("node '" + id.get<std::string>() + "' is in '" + place->second + "' and '" + name + "'");
        }
    }

    std::size_t item_names = 0;
    std::size_t quantity_objects = 0;
    for (const auto& path : paths) {
        const std::string where = "path " + path.value("fromId", "") + " --> " + path.value("toId", "");
        auditor.node(path.value("fromId", ""), where);
        auditor.node(path.value("toId", ""), where);
        for (const auto& id : path.value("requiredNodes", Json::array())) auditor.node(id.get<std::string>(), where);
        for (const auto& required : path.value("requiredItems", Json::array())) {
            (required.is_object() ? quantity_objects : item_names) += 1;
            // A requirement is either a plain name or an object with a name; each form is tallied
            // separately for the report.
            auditor.item(required.is_object() ? required.value("name", "") : required.get<std::string>(), where);
        }
    }

    std::vector<std::string> source_names;
    std::set<std::string> source_nodes;
    for (const auto& source : sources) {
        const std::string name = source.value("name", "");
        source_names.push_back(name);
        source_nodes.insert(source.value("nodeId", ""));
        auditor.node(source.value("nodeId", ""), "item source '" + name + "'");
        // vanillaItem is checked only where it is present.
        if (source.contains("vanillaItem")) auditor.item(source["vanillaItem"].get<std::string>(), "item source '" + name + "'");
    }
    // Source names must be unique across the whole table.
    check_ids(source_names, "item source name", auditor);

    for (const auto& [key, hint] : hints.items()) {
        if (hint.contains("nodeId")) auditor.node(hint["nodeId"].get<std::string>(), "hint source '" + key + "'");
    }
    check_readers(tables, nodes, regions, auditor);

    WorldTableAudit audit;
    for (const auto& [id, body] : nodes.items()) {
        if (!region_of.contains(id)) audit.nodesWithoutRegion.push_back(id);
    }
    std::ostringstream report;
    // This order must match kGameTables: items, nodes, regions, paths, sources, hints.
    const Json* read[] = {&items, &nodes, &regions, &paths, &sources, &hints};
    for (std::size_t i = 0; i < std::size(kGameTables); ++i) report << count_line(kGameTables[i], *read[i]) << "\n";
    report << "world_region.json: " << memberships << " node memberships of the game's 277\n"
           << "world_path.json: " << item_names << " required item names of the game's 266, " << quantity_objects
           << " quantity objects of the game's 8\n"
           << "item_sources.json: " << source_nodes.size() << " nodes with sources of the game's 54\n"
           << "nodes in no region: " << audit.nodesWithoutRegion.size() << " of " << nodes.size() << "\n";
    // The report is built even when errors were found.
    audit.errors = std::move(auditor.errors);
    audit.report = report.str();
    return audit;
}

}  // namespace kelmora
