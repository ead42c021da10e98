/*
 * Grows a base world's JSON tables to requested entry counts by appending made-up regions, and
 * derives an item preset from a world's sources. grow_world parses the four base tables and checks
 * that every anchor node exists. It splits the surplus of each count over the base into per-region
 * shares, then hands one RegionPlan per region to add_region, which appends to the shared JSON
 * tables in place. Source indices accumulate across regions so every added source gets its own
 * address. The tables are then dumped back to text, and the hint sources pass through untouched.
 */
#include "support/synthetic_world.hpp"

// Synthetic world tables for benchmarks and tests only: made up, not the
// game's world.

#include <array>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace kelmora::testing {

namespace {

using nlohmann::ordered_json;

// Base nodes that the added regions hang off, in turn.
constexpr std::array<std::string_view, 15> ANCHOR_NODES{
    "overworld_c4", "overworld_b3",  "fairy_pond",    "overworld_e1_left", "overworld_b1",
    "coal_mine",    "mimics_cave",   "tarn_s_manor",  "ice_manor",         "lars_crypt",
    "nava_keep",    "ancient_shrine", "great_tree_tower", "riverside_casino", "reptile_lair"};

// Items of the base pool that the added paths need.
constexpr std::array<std::string_view, 17> KEY_ITEMS{
    "Bomb",      "Spring Bean",  "Fire Wand",     "Power Glove",  "Merman Boots", "Long Boots",
    "Sand Cape", "Bouquet",      "Tree Gem",      "Secret Pass",  "Iron Flail",   "Hunter's Bow",
    "Sword",     "Aqua Cape",    "Charm Boots",   "Zolists Stone", "Book of Elna"};

// Stock items of the added sources, in turn: items the pool can hold any
// number of, Keys and Gilded Falcons for the added paths.
constexpr std::array<std::string_view, 17> STOCK_ITEMS{
    "Herbs",          "Life Vessel", "Magic Elixyr", "Strength Tonic", "30 Gilder", "Key",
    "Herbs",          "5 Gilder",    "Wonder Essence", "Gilded Falcon", "Strength Elixyr",
    "Life Vessel",    "1 Gilder",    "Key",          "Magic Seed",     "Herbs",     "10 Gilder"};

// Shop slots need an item with a price.
constexpr std::array<std::string_view, 2> SHOP_ITEMS{"Herbs", "Strength Tonic"};

// The part of a total that falls to one of several shares, the first ones
// taking one more until the remainder is used up.
std::size_t share(std::size_t total, std::size_t parts, std::size_t index) {
    // Splits total as evenly as possible. With total 10 and parts 3, 10 % 3 is 1, so only index 0
    // gets an extra one: the shares are 4, 3, 3. The shares always sum to total. parts must be
    // non-zero; grow_world only calls this when region_count is above zero.
    return total / parts + (index < total % parts ? 1 : 0);
}

std::size_t grown_by(std::size_t base, std::size_t target, const char* table) {
    // A base equal to the target is allowed and gives 0. A larger base is refused before the
    // unsigned subtraction could wrap.
    if (base > target) throw std::invalid_argument(std::string("The base world has too many ") + table);
    return target - base;
}

std::string node_id(std::size_t region, std::size_t node) {
    // For example, region 2, node 5 gives "synthetic_2_5".
    return "synthetic_" + std::to_string(region) + "_" + std::to_string(node);
}

// Optional keys are written only when set or non-empty, so an open one-way path has just fromId
// and toId.
ordered_json path(const std::string& from, const std::string& to, bool two_way, ordered_json required_items,
                  ordered_json required_nodes = ordered_json::array()) {
    ordered_json json = {{"fromId", from}, {"toId", to}};
    if (two_way) json["twoWay"] = true;
    if (!required_items.empty()) json["requiredItems"] = std::move(required_items);
    if (!required_nodes.empty()) json["requiredNodes"] = std::move(required_nodes);
    return json;
}

ordered_json items_of(std::initializer_list<std::string_view> names) {
    ordered_json list = ordered_json::array();
    for (std::string_view name : names) list.push_back(std::string(name));
    return list;
}

// A one-entry requiredItems list holding a quantity object; counted("Key", 2) gives [{"name":
// "Key", "quantity": 2}].
ordered_json counted(std::string_view name, std::size_t quantity) {
    return ordered_json::array({{{"name", std::string(name)}, {"quantity", quantity}}});
}

// Wraps around the 17 key items, so any index is valid: index 20 gives KEY_ITEMS[3], "Power
// Glove".
std::string_view key_item(std::size_t index) { return KEY_ITEMS[index % KEY_ITEMS.size()]; }

// Nothing, or items that shops sell: with money drops off such a path may
// have to be bought open.
ordered_json shop_goods(std::size_t region) {
    // The choice cycles with region % 3: regions 0, 3, 6 pay nothing, 1, 4, 7 need a Strength
    // Tonic, and 2, 5, 8 need two Herbs.
    if (region % 3 == 0) return items_of({});
    if (region % 3 == 1) return items_of({"Strength Tonic"});
    return counted("Herbs", 2);
}

// Addresses are stored as lowercase hex text without a prefix, so 0x10018 becomes "10018".
std::string hex(std::size_t value) {
    std::ostringstream text;
    text << std::hex << value;
    return text.str();
}

// One added region: its layout is a chain of nodes from the gate node 0,
// with extra paths across the chain, to other added regions and back to
// the base world.
struct RegionPlan {
    // Position among the added regions; names, the anchor and every modulo choice in add_region
    // derive from it.
    std::size_t index;
    std::size_t regionCount;
    std::size_t nodeCount;        // of this region
    std::size_t nextNodeCount;    // of the next region
    // Paths beyond the region's n gate and chain paths.
    std::size_t extraPaths;
    std::size_t sources;
    // The count of sources in earlier added regions; it offsets this region's source addresses.
    std::size_t firstSource;      // over all added sources, for addresses
};

// Region r's node 0 is its gate, joined two-way to an anchor node, and chain link k runs from node
// k-1 to node k. Together these give exactly n paths for n nodes, before the extra paths and
// sources are added.
void add_region(const RegionPlan& plan, ordered_json& nodes, ordered_json& regions, ordered_json& paths,
                ordered_json& sources) {
    const std::size_t r = plan.index;
    const std::size_t n = plan.nodeCount;
    // The last region wraps to region 0, so cross-region paths and required nodes always name an
    // added region.
    const std::size_t next = (r + 1) % plan.regionCount;
    const std::string name = "Synthetic Area " + std::to_string(r);
    // Anchors cycle through the 15 base nodes, so region 15 hangs off the same node as region 0.
    const std::string anchor(ANCHOR_NODES[r % ANCHOR_NODES.size()]);

    ordered_json ids = ordered_json::array();
    for (std::size_t k = 0; k < n; ++k) {
        ordered_json body = ordered_json::object();
        // Nodes 2, 6, 10… get a hint and nodes 4, 9, 14… want unique items, so every region of at
        // least seven nodes has both.
        if (k % 4 == 2) body["hints"] = ordered_json::array({"deep inside " + name});
        if (k % 5 == 4) body["shouldHaveUniqueItems"] = true;
        // nodes is an object keyed by id; node_id keeps added ids distinct by region and index.
        nodes[node_id(r, k)] = std::move(body);
        ids.push_back(node_id(r, k));
    }
    ordered_json region = {{"name", name}, {"nodeIds", std::move(ids)}};
    // Only even-numbered regions get a hint name and may be hinted as required.
    if (r % 2 == 0) {
        region["hintName"] = "in the synthetic area " + std::to_string(r);
        region["canBeHintedAsRequired"] = true;
    }
    regions.push_back(std::move(region));

    // The gate, then the chain.
    paths.push_back(path(anchor, node_id(r, 0), true, r % 3 == 0 ? items_of({}) : items_of({key_item(r)})));
    for (std::size_t k = 1; k < n; ++k) {
        const std::string from = node_id(r, k - 1);
        const std::string to = node_id(r, k);
        // The lock on link k cycles with k % 6: an open link, one key item, the region's shop
        // goods (one-way), one to four Keys, a node of the next region, and then two key items.
        switch (k % 6) {
            case 1: paths.push_back(path(from, to, true, items_of({}))); break;
            case 2: paths.push_back(path(from, to, true, items_of({key_item(3 * r + k)}))); break;
            case 3:
                paths.push_back(path(from, to, false, shop_goods(r)));
                break;
            case 4: paths.push_back(path(from, to, true, counted("Key", 1 + r % 4))); break;
            case 5:
                // The seven-node minimum checked in grow_world guarantees that node 2 exists in
                // the next region.
                paths.push_back(path(from, to, true, items_of({}), ordered_json::array({node_id(next, 2)})));
                break;
            default:
                paths.push_back(path(from, to, true, items_of({key_item(r + k), key_item(r + 2 * k + 5)})));
                break;
        }
    }

    for (std::size_t e = 0; e < plan.extraPaths; ++e) {
        // Extra path e starts at node (2 + 3e) mod n and ends 2 + e nodes further on, wrapped.
        // With n = 7 and e = 0 it runs from 2 to 4. When 2 + e is a multiple of n, to would equal
        // from, so it is bumped by one to avoid a self-loop.
        const std::size_t from = (2 + 3 * e) % n;
        std::size_t to = (from + 2 + e) % n;
        if (to == from) to = (to + 1) % n;
        // The kind cycles with e % 7: a one-way key lock, a reverse shop lock, a link into the
        // next region, a one-way exit to another region's anchor, a node lock, a Gilded Falcon
        // lock, and a two-key lock.
        switch (e % 7) {
            case 0:
                paths.push_back(path(node_id(r, from), node_id(r, to), false, items_of({key_item(r + e)})));
                break;
            case 1:
                paths.push_back(path(node_id(r, to), node_id(r, from), false, shop_goods(r)));
                break;
            case 2:
                // to is reduced modulo the next region's size, because regions can differ in size
                // by one.
                paths.push_back(path(node_id(r, from), node_id(next, (to % plan.nextNodeCount)), true,
                                     items_of({key_item(5 * r + e)})));
                break;
            case 3:
                paths.push_back(path(node_id(r, from), std::string(ANCHOR_NODES[(r + 3) % ANCHOR_NODES.size()]),
                                     false, items_of({})));
                break;
            case 4:
                paths.push_back(path(node_id(r, from), node_id(r, to), false, items_of({}),
                                     ordered_json::array({node_id(next, plan.nextNodeCount - 1)})));
                break;
            case 5:
                paths.push_back(path(node_id(r, from), node_id(r, to), true, counted("Gilded Falcon", 1 + r % 3)));
                break;
            default:
                paths.push_back(path(node_id(r, from), node_id(r, to), true,
                                     items_of({key_item(r + e + 1), key_item(2 * r + e + 7)})));
                break;
        }
    }

    for (std::size_t j = 0; j < plan.sources; ++j) {
        // Sources cycle over nodes 1 to n-1 and never sit on the gate node 0 when n > 1. With n =
        // 7, source 6 lands on node 1 again.
        const std::size_t k = n > 1 ? 1 + j % (n - 1) : 0;
        // Sources 5, 16, 27… are shops; they get a price address and a priced item from
        // SHOP_ITEMS.
        const bool shop = j % 11 == 5;
        ordered_json source = {{"name", name + ": Chest " + std::to_string(j)}, {"nodeId", node_id(r, k)}};
        // Each added source takes an 8-byte slot from 0x10000 by its index over all added sources,
        // with the price 4 bytes in. Source 3 overall gets 0x10018, and as a shop its price would
        // sit at 0x1001c.
        const std::size_t address = 0x10000 + 8 * (plan.firstSource + j);
        source["address"] = hex(address);
        if (shop) source["priceAddress"] = hex(address + 4);
        if (j % 5 == 0) source["hints"] = ordered_json::array({"in chest " + std::to_string(j) + " of " + name});
        source["vanillaItem"] = std::string(shop ? SHOP_ITEMS[(r + j) % SHOP_ITEMS.size()]
                                                 : STOCK_ITEMS[(5 * r + j) % STOCK_ITEMS.size()]);
        if (j % 7 == 3) source["forbidPreciousItems"] = true;
        sources.push_back(std::move(source));
    }
}

}  // namespace

// Parses each table and counts its entries. For the nodes object this is the key count. Hint
// sources are not counted.
WorldSize size_of(const WorldTables& tables) {
    return {ordered_json::parse(tables.nodes).size(), ordered_json::parse(tables.paths).size(),
            ordered_json::parse(tables.itemSources).size(), ordered_json::parse(tables.regions).size()};
}

SyntheticWorld grow_world(const WorldTables& base, const WorldSize& size) {
    ordered_json nodes = ordered_json::parse(base.nodes);
    ordered_json regions = ordered_json::parse(base.regions);
    ordered_json paths = ordered_json::parse(base.paths);
    ordered_json sources = ordered_json::parse(base.itemSources);
    // Checked before any growth, because gates and some extra paths lead to these nodes.
    for (std::string_view anchor : ANCHOR_NODES) {
        if (!nodes.contains(std::string(anchor))) {
            throw std::invalid_argument("The base world lacks the node '" + std::string(anchor) + "'");
        }
    }

    const std::size_t region_count = grown_by(regions.size(), size.regions, "regions");
    const std::size_t node_count = grown_by(nodes.size(), size.nodes, "nodes");
    const std::size_t path_count = grown_by(paths.size(), size.paths, "paths");
    const std::size_t source_count = grown_by(sources.size(), size.itemSources, "item sources");
    // Without new regions, other growth has nowhere to go and is refused. A base of exactly the
    // given size passes through unchanged.
    if (region_count == 0) {
        if (node_count + path_count + source_count != 0) {
            throw std::invalid_argument("The base world needs new regions to grow");
        }
    } else {
        // Each region takes a gate and a chain: one path per node, at least
        // seven nodes per region for its layout.
        if (node_count < 7 * region_count) throw std::invalid_argument("Too few nodes for the new regions");
        // This also keeps path_count - node_count, the extra path count used below, from wrapping
        // below zero.
        if (path_count < node_count) throw std::invalid_argument("Too few paths for the new nodes");
    }

    std::size_t first_source = 0;
    for (std::size_t r = 0; r < region_count; ++r) {
        // nextNodeCount repeats the share for region r + 1 (wrapping to 0). This lets add_region
        // name that region's nodes before they are added.
        const RegionPlan plan{r,
                              region_count,
                              share(node_count, region_count, r),
                              share(node_count, region_count, (r + 1) % region_count),
                              share(path_count - node_count, region_count, r),
                              share(source_count, region_count, r),
                              first_source};
        add_region(plan, nodes, regions, paths, sources);
        first_source += plan.sources;
    }
    // Only the grown tables are re-dumped; the hint sources are copied verbatim.
    return {nodes.dump(), regions.dump(), paths.dump(), sources.dump(), std::string(base.hintSources)};
}

// Counts sources per vanillaItem. Sources without one, and items whose names end in " Crest", are
// skipped. std::map then writes the distribution sorted by item name.
ordered_json stock_item_preset(const WorldTables& tables) {
    std::map<std::string, unsigned> counts;
    for (const ordered_json& source : ordered_json::parse(tables.itemSources)) {
        const std::string item = source.value("vanillaItem", "");
        if (!item.empty() && !item.ends_with(" Crest")) ++counts[item];
    }
    ordered_json distribution = ordered_json::object();
    for (const auto& [item, count] : counts) {
        // Every count written therefore lies between 1 and 255.
        if (count > 255) throw std::invalid_argument("More than 255 sources hold " + item);
        distribution[item] = count;
    }
    return {{"randomizerSettings",
             {{"startingInventory", {"Cloth Armor", "Short Boots"}},
              {"crestCount", 7},
              {"itemsDistribution", std::move(distribution)}}}};
}

}  // namespace kelmora::testing
