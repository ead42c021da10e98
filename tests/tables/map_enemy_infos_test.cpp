/*
 * Cross-checks the per-map enemy table against the native type lists, the import set table and the
 * enemy type list. Each of the 87 maps has a five-bit page mask, a palette count, a set of native
 * page elements and a map of importable types. Each importable entry holds a source map, a palette
 * cost and optional page pairs. The tests check that pages form a run from page 0, that every type
 * is either native or importable on each map, and that the source is the nearest source map, with
 * the lower one winning a tie. Import keys hold the type in the upper 16 bits and the source map
 * in the lower 16.
 */
#include "tables/map_enemy_infos.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "base/standard_errors.hpp"
#include "support/out_of_range_message.hpp"
#include "tables/enemy_import_sets.hpp"
#include "tables/enemy_types.hpp"
#include "tables/native_enemy_types.hpp"

namespace kelmora {
namespace {

// Linear search of the map's native type list.
bool is_native(uint16_t map, uint16_t type) {
    const std::vector<uint16_t>& natives = map_at(native_enemy_types(), map);
    return std::find(natives.begin(), natives.end(), type) != natives.end();
}

// Flattens the native elements into (type, page bits) pairs in the set's own order, for comparison
// with literal lists.
std::vector<std::pair<uint16_t, uint8_t>> elements_of(const MapEnemyInfo& info) {
    std::vector<std::pair<uint16_t, uint8_t>> elements;
    for (const NativeEnemyPages& e : info.native_pages) elements.emplace_back(e.enemy_type, e.page_bits);
    return elements;
}

const NativeEnemyPages* native_element(const MapEnemyInfo& info, uint16_t type) {
    // The probe has page bits 0, while every real element has exactly one bit set, so a hit means
    // the set orders and matches elements by type alone.
    auto it = info.native_pages.find(NativeEnemyPages{type, 0});
    return it == info.native_pages.end() ? nullptr : &*it;
}

// Takes a plain function pointer, which the captureless lambdas below convert to; results follow
// the table's ascending map order.
std::vector<uint16_t> maps_where(bool (*pred)(const MapEnemyInfo&)) {
    std::vector<uint16_t> maps;
    for (const auto& [map, info] : map_enemy_infos())
        if (pred(info)) maps.push_back(map);
    return maps;
}

TEST(MapEnemyInfos, HoldsTheEnemyMapsOnce) {
    const MapEnemyInfoTable& table = map_enemy_infos();
    EXPECT_EQ(&table, &map_enemy_infos());
    std::vector<uint16_t> keys;
    for (const auto& [map, info] : table) keys.push_back(map);
    const std::vector<uint16_t> expected{
        2,   3,   4,   5,   7,   8,   9,   11,  12,  13,  14,  15,  16,  18,  19,  22,  24,  26,
        27,  28,  29,  31,  32,  33,  38,  39,  40,  41,  48,  51,  52,  58,  59,  61,  63,  64,
        66,  67,  69,  70,  71,  72,  73,  75,  78,  84,  85,  86,  87,  88,  89,  92,  100, 101,
        105, 114, 116, 117, 119, 120, 121, 124, 125, 127, 128, 139, 141, 144, 151, 158, 343, 345,
        351, 353, 383, 386, 411, 426, 429, 443, 444, 445, 446, 447, 448, 450, 479};
    // The table iterates in ascending map order. These 87 maps are the total the per-type
    // importable count is measured against.
    EXPECT_EQ(keys, expected);
}

TEST(MapEnemyInfos, MapWithoutEntry) {
    for (uint16_t map : {0, 1, 6, 17, 159, 200, 342, 344, 449, 480}) {
        SCOPED_TRACE(map);
        EXPECT_EQ(map_enemy_infos().find(map), map_enemy_infos().end());
        // Pins the exact text of map_at's out-of-range message, double space included.
        EXPECT_EQ(out_of_range_message([&] { map_at(map_enemy_infos(), map); }), "map::at:  key not found");
    }
}

TEST(MapEnemyInfos, PageMasks) {
    std::set<uint8_t> distinct;
    for (const auto& [map, info] : map_enemy_infos()) {
        // Only the five low bits, pages 0 to 4, may be set.
        EXPECT_EQ(info.page_mask & 0xe0, 0) << map;
        distinct.insert(info.page_mask);
    }
    EXPECT_EQ(distinct.size(), 18u);
    EXPECT_EQ(maps_where([](const MapEnemyInfo& i) { return i.page_mask == 0x1f; }),
              (std::vector<uint16_t>{2, 7, 8, 14, 16, 22, 41, 78, 84, 87, 88, 89, 101, 351, 353, 411, 426}));
    EXPECT_EQ(maps_where([](const MapEnemyInfo& i) { return i.page_mask == 0x00; }),
              (std::vector<uint16_t>{3, 9, 18, 85, 450}));
}

TEST(MapEnemyInfos, PaletteCounts) {
    EXPECT_EQ(maps_where([](const MapEnemyInfo& i) { return i.palette_count == 41; }),
              (std::vector<uint16_t>{41, 125}));
    EXPECT_EQ(maps_where([](const MapEnemyInfo& i) { return i.palette_count == 5; }), (std::vector<uint16_t>{85}));
    for (const auto& [map, info] : map_enemy_infos()) {
        EXPECT_GE(info.palette_count, 5) << map;
        EXPECT_LE(info.palette_count, 41) << map;
    }
}

TEST(MapEnemyInfos, NativePageHolders) {
    int elements = 0;
    std::map<std::size_t, int> maps_by_size;
    int natives_without_element = 0;
    std::set<uint16_t> maps_with_bare_natives;
    std::vector<std::pair<uint16_t, uint16_t>> inside_mask;
    std::map<uint8_t, int> runs;
    for (const auto& [map, info] : map_enemy_infos()) {
        SCOPED_TRACE(map);
        elements += static_cast<int>(info.native_pages.size());
        ++maps_by_size[info.native_pages.size()];
        // Collects the pages held by this map's native elements.
        uint8_t bits = 0;
        uint16_t previous = 0;
        for (const NativeEnemyPages& element : info.native_pages) {
            // Since previous starts at 0, a strict increase also rules out duplicate types and
            // type 0.
            EXPECT_GT(element.enemy_type, previous);  // ascending
            previous = element.enemy_type;
            EXPECT_TRUE(is_native(map, element.enemy_type)) << element.enemy_type;
            // Each element occupies exactly one page.
            EXPECT_EQ(std::popcount(element.page_bits), 1);
            EXPECT_EQ(element.page_bits & 0xe0, 0);
            // No page may hold more than one element.
            EXPECT_EQ(bits & element.page_bits, 0) << "two elements on one page";
            bits |= element.page_bits;
            // Records elements whose page also lies in the map's own mask; 16 such pairs are
            // expected.
            if (element.page_bits & info.page_mask) inside_mask.emplace_back(map, element.enemy_type);
        }
        for (uint16_t type : map_at(native_enemy_types(), map)) {
            // Counts native types that have no page element of their own.
            if (native_element(info, type) == nullptr) {
                ++natives_without_element;
                maps_with_bare_natives.insert(map);
            }
        }
        // The taken pages always form a run from page 0.
        const unsigned all = info.page_mask | bits;
        // Adding 1 to all clears every one of its bits only when all is 2^k − 1. For example, 0x07
        // + 1 = 0x08 shares no bit with 0x07, while 0x0a + 1 = 0x0b shares 0x0a. Map 445 has mask
        // 0x0a and elements on 0x01, 0x04 and 0x08, which together give 0x0f.
        EXPECT_TRUE(all != 0 && ((all + 1) & all) == 0) << all;
        ++runs[static_cast<uint8_t>(all)];
    }
    EXPECT_EQ(elements, 92);
    // 19 + 47 + 18 + 3 = 87, one count for each map.
    EXPECT_EQ(maps_by_size, (std::map<std::size_t, int>{{0, 19}, {1, 47}, {2, 18}, {3, 3}}));
    EXPECT_EQ(maps_where([](const MapEnemyInfo& i) { return i.native_pages.empty(); }),
              (std::vector<uint16_t>{7, 14, 22, 26, 27, 40, 41, 71, 78, 84, 87, 88, 89, 101, 105, 141, 411, 426,
                                     444}));
    EXPECT_EQ(maps_where([](const MapEnemyInfo& i) { return i.native_pages.size() == 3; }),
              (std::vector<uint16_t>{3, 72, 445}));
    EXPECT_EQ(natives_without_element, 54);
    EXPECT_EQ(maps_with_bare_natives.size(), 33u);
    const std::vector<std::pair<uint16_t, uint16_t>> expected_inside{
        {2, 0x1bb},  {8, 0x1b5},  {11, 0x155},  {13, 0x149},  {13, 0x1cd},  {15, 0x155},  {16, 0x16a}, {16, 0x1af},
        {38, 0x182}, {59, 0x1d9}, {75, 0x155}, {351, 0x1ac}, {353, 0x1ac}, {445, 0x1d9}, {447, 0x1d9}, {448, 0x1d9}};
    EXPECT_EQ(inside_mask, expected_inside);
    // 1 + 14 + 25 + 21 + 26 = 87, so every map's pages end in one of these five runs.
    EXPECT_EQ(runs, (std::map<uint8_t, int>{{0x01, 1}, {0x03, 14}, {0x07, 25}, {0x0f, 21}, {0x1f, 26}}));
}

TEST(MapEnemyInfos, NativePagesAgreeWithTheImportTable) {
    int elements_of_sources = 0;
    int elements_of_non_sources = 0;
    for (const auto& [map, info] : map_enemy_infos()) {
        for (const NativeEnemyPages& element : info.native_pages) {
            // Looks up the element's own map as a source of its type; only source maps have an
            // import set for it.
            auto set = enemy_import_sets().find(enemy_import_key(element.enemy_type, map));
            if (set == enemy_import_sets().end()) {
                ++elements_of_non_sources;
                continue;
            }
            ++elements_of_sources;
            // On a source map, the element's page is exactly the import set's page mask.
            EXPECT_EQ(element.page_bits, set->second.page_mask) << map << " " << element.enemy_type;
        }
    }
    // 71 + 21 gives the 92 elements counted earlier.
    EXPECT_EQ(elements_of_sources, 71);
    EXPECT_EQ(elements_of_non_sources, 21);

    int keys_without_element = 0;
    for (const auto& [key, set] : enemy_import_sets()) {
        const uint16_t type = key >> 16;
        const uint16_t source = key & 0xffff;
        // Every source map in the import table must be a key of the map table, or map_at throws.
        const MapEnemyInfo& info = map_at(map_enemy_infos(), source);
        if (native_element(info, type) != nullptr) continue;
        ++keys_without_element;
        // When the source map has no element for the type, the import set's pages must lie inside
        // the map's page mask.
        EXPECT_EQ(set.page_mask & info.page_mask, set.page_mask) << std::hex << key;
    }
    EXPECT_EQ(keys_without_element, 48);
}

TEST(MapEnemyInfos, ImportableTypesAreTheNonNativeOnes) {
    std::size_t total = 0;
    std::map<std::size_t, std::vector<uint16_t>> maps_by_count;
    for (const auto& [map, info] : map_enemy_infos()) {
        SCOPED_TRACE(map);
        total += info.importable.size();
        maps_by_count[info.importable.size()].push_back(map);
        // Exactly one condition holds for each type on each map: it is native or importable, never
        // both and never neither.
        for (uint16_t type : ENEMY_TYPES) EXPECT_NE(is_native(map, type), info.importable.contains(type)) << type;
    }
    // 1 × 22 + 12 × 23 + 32 × 24 + 42 × 25 = 2116, spread over 1 + 12 + 32 + 42 = 87 maps.
    EXPECT_EQ(total, 2116u);
    EXPECT_EQ(maps_by_count[22], (std::vector<uint16_t>{386}));
    EXPECT_EQ(maps_by_count[23], (std::vector<uint16_t>{2, 3, 12, 32, 40, 61, 72, 101, 151, 383, 426, 445}));
    EXPECT_EQ(maps_by_count[24],
              (std::vector<uint16_t>{4,  7,  9,  13, 14, 15,  16,  18,  19,  22,  24,  27,  33,  38,  41,  63,
                                     64, 66, 67, 69, 70, 73, 75, 84, 87, 89, 100, 114, 119, 125, 411, 450}));
    EXPECT_EQ(maps_by_count[25].size(), 42u);
    EXPECT_EQ(maps_by_count.size(), 4u);
}

// Per enemy type: the maps it is native on, its candidate source maps and
// its usual palette cost.
struct TypeFacts {
    uint16_t type;
    // A count of maps, not a map number.
    int native_on;
    // Source maps in ascending order, matched in order against the import table's keys for the
    // type.
    std::vector<uint16_t> candidates;
    // The highest palette cost any entry of the type may have; entries below it are listed in the
    // lower-cost test.
    uint8_t usual_cost;
};

// Built once on the first call, with 26 entries in ascending type order. The candidate lists add
// up to 119, the number of distinct import keys checked later.
const std::vector<TypeFacts>& type_facts() {
    static const std::vector<TypeFacts> facts{
        {0x149, 13, {9, 13, 22, 41, 61, 85, 101, 124, 125, 141, 445}, 5},
        {0x14f, 14, {7, 12, 14, 24, 40, 63, 67, 87, 116, 117, 144}, 3},
        {0x152, 8, {4, 5, 18, 19, 119, 121, 450}, 5},
        {0x155, 12, {3, 7, 11, 15, 48, 69, 75, 119, 120}, 3},
        {0x158, 1, {3}, 3},
        {0x15b, 8, {2, 15, 61, 64, 114, 151, 383, 386}, 3},
        {0x15e, 3, {151, 383, 386}, 3},
        {0x164, 4, {2, 114, 151, 386}, 6},
        {0x16a, 4, {16, 84, 158, 411}, 3},
        {0x173, 2, {84, 411}, 3},
        {0x179, 4, {38, 40, 78, 426}, 3},
        {0x182, 4, {38, 40, 426}, 3},
        {0x191, 9, {86, 101, 105, 426, 429}, 3},
        {0x19a, 9, {18, 19, 26, 28, 32, 33, 51, 450}, 6},
        {0x1a9, 5, {27, 33}, 3},
        {0x1ac, 2, {351, 353}, 4},
        {0x1af, 3, {16, 70, 72}, 5},
        {0x1b5, 15, {3, 8, 12, 52, 58, 63, 70, 75, 89}, 3},
        {0x1b8, 5, {100, 101, 125, 128}, 3},
        {0x1b9, 3, {443, 446}, 3},
        {0x1bb, 3, {2, 383, 386}, 4},
        {0x1c1, 3, {22, 24, 41}, 3},
        {0x1c6, 2, {343, 345}, 3},
        {0x1c7, 3, {12, 14, 32}, 3},
        {0x1cd, 2, {4, 13}, 6},
        {0x1d9, 5, {59, 444, 445, 448}, 5},
    };
    return facts;
}

TEST(MapEnemyInfos, SourceMapsAndUsualCostsPerType) {
    ASSERT_EQ(type_facts().size(), ENEMY_TYPES.size());
    for (const TypeFacts& facts : type_facts()) {
        SCOPED_TRACE(facts.type);
        int importable_on = 0;
        std::set<uint16_t> sources;
        for (const auto& [map, info] : map_enemy_infos()) {
            auto entry = info.importable.find(facts.type);
            if (entry == info.importable.end()) continue;
            ++importable_on;
            sources.insert(entry->second.source_map);
            // A type is never imported from the map that imports it.
            EXPECT_NE(entry->second.source_map, map);
            EXPECT_LE(entry->second.palette_cost, facts.usual_cost) << map;
        }
        // Every map where the type is not native must import it: a type native on one map is
        // importable on the other 86.
        EXPECT_EQ(importable_on, 87 - facts.native_on);
        // Every candidate is used by at least one entry.
        EXPECT_EQ(sources, std::set<uint16_t>(facts.candidates.begin(), facts.candidates.end()));
        std::vector<uint16_t> keyed;
        for (const auto& [key, set] : enemy_import_sets())
            if ((key >> 16) == facts.type) keyed.push_back(key & 0xffff);
        // Requires the import table to yield a type's source maps in ascending order, matching the
        // candidate list.
        EXPECT_EQ(keyed, facts.candidates);
    }
}

TEST(MapEnemyInfos, SourceIsTheNearestSourceMapLowerOnATie) {
    // Nearest among the type's source maps of the import table; the nearest
    // among all maps the type is native on gives the same source.
    std::vector<std::tuple<uint16_t, uint16_t, uint16_t>> ties;
    for (const auto& [map, info] : map_enemy_infos()) {
        for (const auto& [type, entry] : info.importable) {
            SCOPED_TRACE(testing::Message() << "map " << map << " type " << std::hex << type);
            const int distance = std::abs(entry.source_map - map);
            for (const auto& [native_map, natives] : native_enemy_types()) {
                if (std::find(natives.begin(), natives.end(), type) == natives.end()) continue;
                const int d = std::abs(native_map - map);
                // No native map may be nearer, and a native map at equal distance must not be
                // lower than the chosen source.
                EXPECT_TRUE(d > distance || (d == distance && native_map >= entry.source_map)) << native_map;
            }
            int equally_near = 0;
            for (const auto& [key, set] : enemy_import_sets()) {
                // Counts the type's source maps at the same distance; more than one means a tie
                // was broken.
                if ((key >> 16) == type && std::abs(static_cast<int>(key & 0xffff) - map) == distance)
                    ++equally_near;
            }
            if (equally_near > 1) ties.emplace_back(map, type, entry.source_map);
        }
    }
    const std::vector<std::tuple<uint16_t, uint16_t, uint16_t>> expected{
        {5, 0x155, 3},   {9, 0x155, 7},   {11, 0x149, 9},  {13, 0x14f, 12},  {13, 0x155, 11},
        {13, 0x1c7, 12}, {19, 0x14f, 14}, {32, 0x14f, 24}, {32, 0x1b5, 12},  {38, 0x15b, 15},
        {39, 0x179, 38}, {51, 0x149, 41}, {58, 0x164, 2},  {59, 0x179, 40},  {69, 0x152, 19},
        {71, 0x1af, 70}, {73, 0x149, 61}, {89, 0x15b, 64}, {120, 0x152, 119}, {121, 0x16a, 84}};
    // For map 5 and 0x155, sources 3 and 7 are both 2 maps away, and the lower one, 3, is chosen.
    EXPECT_EQ(ties, expected);
}

TEST(MapEnemyInfos, EveryEntryNamesAnImportSetAndEveryKeyIsNamed) {
    std::map<uint32_t, int> entries_per_key;
    for (const auto& [map, info] : map_enemy_infos()) {
        for (const auto& [type, entry] : info.importable) {
            const uint32_t key = enemy_import_key(type, entry.source_map);
            EXPECT_NO_THROW(map_at(enemy_import_sets(), key)) << map << " " << type;
            ++entries_per_key[key];
        }
    }
    // 119 keys in use matches the sum of all candidate lists.
    EXPECT_EQ(entries_per_key.size(), 119u);
    for (const auto& [key, set] : enemy_import_sets()) {
        // operator[] yields 0 for a key no entry names, which then fails the lower bound.
        EXPECT_GE(entries_per_key[key], 1) << std::hex << key;
        EXPECT_LE(entries_per_key[key], 86) << std::hex << key;
    }
    // The maximum is reached by the type native on map 3 alone, whose single source serves all 86
    // other maps.
    EXPECT_EQ(entries_per_key[enemy_import_key(0x158, 3)], 86);
}

TEST(MapEnemyInfos, LowerPaletteCosts) {
    // One lowered cost for a type on the listed maps; a type may appear in several of these with
    // different costs and disjoint maps.
    struct Lower {
        uint16_t type;
        uint8_t cost;
        std::vector<uint16_t> maps;
    };
    const std::vector<Lower> lowers{
        {0x152, 2, {3, 7, 11, 15, 48, 69, 71, 72, 73, 75, 120}},
        {0x155, 0, {4, 5, 18, 19, 121, 450, 479}},
        {0x158, 0, {4, 5, 7, 11, 15, 18, 19, 48, 69, 71, 72, 73, 75, 119, 120, 121, 450, 479}},
        {0x173, 0, {16, 158}},
        {0x179, 2, {39}},
        {0x182, 2, {78}},
        {0x1a9, 1, {343, 345}},
        {0x1a9, 2, {19, 26, 446, 448}},
        {0x1b5, 1, {443, 445, 446}},
        {0x1b9, 1, {3, 8, 12, 52, 58, 61, 63, 66, 67, 69, 70, 72, 73, 75, 89}},
        {0x1c6, 1, {27, 29, 31, 32, 33}},
        {0x1c7, 0, {4, 8, 139, 141, 158, 429}},
    };
    std::map<std::pair<uint16_t, uint16_t>, uint8_t> expected;
    for (const Lower& lower : lowers)
        for (uint16_t map : lower.maps) expected[{map, lower.type}] = lower.cost;
    // The lists add up to 75 pairs; a pair listed twice would collapse in the map and shrink the
    // size.
    ASSERT_EQ(expected.size(), 75u);

    std::map<uint16_t, uint8_t> usual;
    for (const TypeFacts& facts : type_facts()) usual[facts.type] = facts.usual_cost;
    std::map<std::pair<uint16_t, uint16_t>, uint8_t> actual;
    std::set<uint8_t> costs;
    for (const auto& [map, info] : map_enemy_infos()) {
        for (const auto& [type, entry] : info.importable) {
            costs.insert(entry.palette_cost);
            // Records only entries that differ from the type's usual cost; usual.at throws for a
            // type missing from the facts list.
            if (entry.palette_cost != usual.at(type)) actual[{map, type}] = entry.palette_cost;
        }
    }
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(*costs.begin(), 0);
    // Palette costs range from 0 to 6.
    EXPECT_EQ(*costs.rbegin(), 6);
}

TEST(MapEnemyInfos, PagePairs) {
    // One importable entry that has a page pair, together with the map's mask, its source map and
    // its cost.
    struct Row {
        uint16_t map, type, source_map;
        uint8_t cost, source_page, target_page, map_mask;
    };
    const std::vector<Row> rows{
        {4, 0x1c7, 12, 0, 2, 2, 0x04},   {8, 0x1b9, 443, 1, 2, 2, 0x1f},  {8, 0x1c7, 12, 0, 2, 1, 0x1f},
        {27, 0x1c6, 343, 1, 2, 3, 0x0f}, {75, 0x1b9, 443, 1, 2, 2, 0x0f}, {78, 0x182, 40, 2, 2, 2, 0x1f},
        {89, 0x1b9, 443, 1, 2, 1, 0x1f}, {139, 0x1c7, 32, 0, 1, 0, 0x07}, {141, 0x1c7, 32, 0, 1, 1, 0x07},
        {158, 0x1c7, 32, 0, 1, 3, 0x1d}, {429, 0x1c7, 32, 0, 1, 4, 0x1b},
    };
    std::size_t with_pairs = 0;
    for (const auto& [map, info] : map_enemy_infos()) {
        for (const auto& [type, entry] : info.importable) {
            if (entry.page_pairs.empty()) continue;
            ++with_pairs;
            // Every entry with pairs carries exactly one pair.
            ASSERT_EQ(entry.page_pairs.size(), 1u);
            const PagePair pair = entry.page_pairs.front();
            // The source page is the page of the import set; the target page
            // is one the map holds anyway.
            const EnemyImportSet& set = map_at(enemy_import_sets(), enemy_import_key(type, entry.source_map));
            // The import set holds a single page, the pair's source page.
            EXPECT_EQ(set.page_mask, 1u << pair.source_page);
            // For map 4, mask 0x04 and target page 2 give 1 << 2 = 0x04, which lies inside the
            // mask.
            EXPECT_NE(info.page_mask & (1u << pair.target_page), 0u);
        }
    }
    // The rows cover every entry that has pairs, 11 in all.
    EXPECT_EQ(with_pairs, rows.size());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.map);
        const MapEnemyInfo& info = map_at(map_enemy_infos(), row.map);
        EXPECT_EQ(info.page_mask, row.map_mask);
        const EnemyTypeInfo& entry = map_at(info.importable, row.type);
        // The whole entry is compared, so the source map, the cost and the single pair must all
        // match.
        EXPECT_EQ(entry, (EnemyTypeInfo{row.source_map, row.cost, {{row.source_page, row.target_page}}}));
    }
}

TEST(MapEnemyInfos, SingleMaps) {
    const MapEnemyInfoTable& table = map_enemy_infos();
    // Map 2, the lowest key, has the full mask.
    const MapEnemyInfo& first = map_at(table, 2);
    EXPECT_EQ(first.page_mask, 0x1f);
    EXPECT_EQ(first.palette_count, 15);
    EXPECT_EQ(elements_of(first), (std::vector<std::pair<uint16_t, uint8_t>>{{0x1bb, 0x10}}));
    EXPECT_EQ(first.importable.size(), 23u);
    // 0x1bb is native on map 2, so it cannot be imported there.
    EXPECT_FALSE(first.importable.contains(0x1bb));
    EXPECT_EQ(map_at(first.importable, 0x1b9).source_map, 443);
    EXPECT_EQ(map_at(first.importable, 0x158).palette_cost, 3);

    const MapEnemyInfo& last = map_at(table, 479);
    EXPECT_EQ(last.page_mask, 0x01);
    EXPECT_EQ(last.palette_count, 9);
    EXPECT_EQ(elements_of(last), (std::vector<std::pair<uint16_t, uint8_t>>{{0x152, 0x02}}));
    EXPECT_EQ(last.importable.size(), 25u);
    EXPECT_EQ(map_at(last.importable, 0x158).source_map, 3);  // 476 maps away

    EXPECT_TRUE(map_at(table, 7).native_pages.empty());
    // These maps are in the table but have no native page elements.
    EXPECT_TRUE(map_at(table, 14).native_pages.empty());

    const MapEnemyInfo& map13 = map_at(table, 13);
    EXPECT_EQ(map13.page_mask, 0x07);
    EXPECT_EQ(elements_of(map13), (std::vector<std::pair<uint16_t, uint8_t>>{{0x149, 0x02}, {0x1cd, 0x04}}));
    const MapEnemyInfo& map445 = map_at(table, 445);
    // The mask leaves pages 0 and 2 free, and native elements fill them.
    EXPECT_EQ(map445.page_mask, 0x0a);
    EXPECT_EQ(elements_of(map445),
              (std::vector<std::pair<uint16_t, uint8_t>>{{0x149, 0x01}, {0x1b9, 0x04}, {0x1d9, 0x08}}));

    const MapEnemyInfo& map85 = map_at(table, 85);
    // The lowest palette count, paired with an empty mask.
    EXPECT_EQ(map85.page_mask, 0x00);
    EXPECT_EQ(map85.palette_count, 5);

    const MapEnemyInfo& map343 = map_at(table, 343);
    // 445 is 102 maps away, nearer than the other source, 141, at 202.
    EXPECT_EQ(map_at(map343.importable, 0x149).source_map, 445);
    EXPECT_EQ(map_at(map343.importable, 0x158).source_map, 3);

    EXPECT_EQ(map_at(map_at(table, 4).importable, 0x158).palette_cost, 0);
    const EnemyTypeInfo& mummy18 = map_at(map_at(table, 18).importable, 0x1a9);
    const EnemyTypeInfo& mummy19 = map_at(map_at(table, 19).importable, 0x1a9);
    EXPECT_EQ(mummy18.source_map, 27);
    EXPECT_EQ(mummy19.source_map, 27);
    EXPECT_EQ(mummy18.palette_cost, 3);
    // Both use source 27, but map 19 is listed with a lowered cost of 2 while map 18 keeps the
    // usual 3.
    EXPECT_EQ(mummy19.palette_cost, 2);

    for (uint16_t map : {41, 125}) {
        // The two maps with palette count 41 have no import cost below 3.
        for (const auto& [type, entry] : map_at(table, map).importable) EXPECT_GE(entry.palette_cost, 3) << type;
    }
    // Source page 2 maps to target page 1, matching the page pair rows.
    EXPECT_EQ(map_at(map_at(table, 8).importable, 0x1c7).page_pairs, (std::vector<PagePair>{{2, 1}}));
    EXPECT_EQ(map_at(map_at(table, 139).importable, 0x1c7).page_pairs, (std::vector<PagePair>{{1, 0}}));
    // Entries without pairs hold an empty list.
    EXPECT_TRUE(map_at(map_at(table, 4).importable, 0x149).page_pairs.empty());
}

}  // namespace
}  // namespace kelmora
