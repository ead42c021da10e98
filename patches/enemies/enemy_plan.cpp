/*
 * Builds the enemy plan for a seed: one new type for each row of enemy_spawns(), chosen by one of
 * three planners that all draw from a single Mersenne Twister seeded from the settings seed. The
 * switch planner draws, for each row, any candidate type that still fits the row's map. The
 * shuffle planner deals the stock types out again. The swap planner searches for one stock-to-new
 * type permutation for the whole game. Every planner asks enemy_type_fit whether a map can hold a
 * set of types, and randomize_enemies turns the chosen types into records in row order; changing
 * the number or order of draws changes every plan that follows for the same seed.
 */
#include "patches/enemies/enemy_plan.hpp"

#include <algorithm>
#include <numeric>
#include <random>
#include <utility>

#include "base/settings_codes.hpp"
#include "base/standard_errors.hpp"
#include "patches/enemies/enemy_spawns.hpp"
#include "patches/enemies/enemy_type_fit.hpp"
#include "tables/enemy_types.hpp"

namespace kelmora {

namespace {

// The plan's generator is seeded with the settings seed combined with this.
constexpr uint32_t ENEMY_PLAN_SEED_KEY = 0x454E454D;

// plan_swap builds this many independent random permutations and keeps the best one; each is
// improved by SWAP_STEPS proposed exchanges. Changing either value changes the plan for every
// existing seed.
constexpr int SWAP_TRIALS = 12;
constexpr int SWAP_STEPS = 600;

// Every type the switch mode may place, ascending.
constexpr const auto& switch_candidate_types = ENEMY_TYPES;

// The only source of randomness for a plan; each planner takes its draws from it in a fixed order,
// so a seed reproduces its plan.
class PlanDraws {
public:
    explicit PlanDraws(uint32_t seed) : generator_(seed ^ ENEMY_PLAN_SEED_KEY) {}

    // The next output modulo count.
    uint32_t below(uint32_t count) { return static_cast<uint32_t>(generator_()) % count; }

    // Exchanges, from the back, each position with a drawn one at or before it.
    template <typename T>
    void shuffle_backward(std::vector<T>& list) {
        // For k from n down to 2, position k-1 swaps with below(k), so an element may stay where
        // it is; lists of 0 or 1 elements use no draws.
        for (std::size_t k = list.size(); k >= 2; --k) {
            std::swap(list[k - 1], list[below(static_cast<uint32_t>(k))]);
        }
    }

private:
    std::mt19937 generator_;
};

// The positions 0 to count-1 in order, e.g. count 3 gives {0, 1, 2}; the planners shuffle them to
// decide which rows are planned first.
std::vector<std::size_t> row_positions(std::size_t count) {
    std::vector<std::size_t> positions(count);
    std::iota(positions.begin(), positions.end(), std::size_t{0});
    return positions;
}

// Each row, in a shuffled order, takes a drawn candidate among those that
// still fit its map.
std::vector<uint16_t> plan_switch(const std::vector<EnemySpawn>& spawns, PlanDraws& draws) {
    std::vector<uint16_t> new_types(spawns.size());
    std::vector<std::size_t> order = row_positions(spawns.size());
    // The order is shuffled so that the seed, not the table order, decides which rows of a map use
    // up its capacity first.
    draws.shuffle_backward(order);
    PlannedEnemyTypes planned;
    for (std::size_t row : order) {
        const EnemySpawn& spawn = spawns[row];
        std::vector<uint16_t> fitting;
        for (uint16_t candidate : switch_candidate_types) {
            // A candidate that is already planned for the map always fits; the check also gives
            // the map an empty planned set if it has none.
            if (try_add_enemy_type(planned, spawn.map, candidate)) fitting.push_back(candidate);
        }
        // If no candidate fits, the row keeps its stock type, and that type is still added to the
        // map's planned set.
        const uint16_t type = fitting.empty()
                                  ? spawn.stockType
                                  : fitting[draws.below(static_cast<uint32_t>(fitting.size()))];
        new_types[row] = type;
        // Later rows of the same map are checked against this type.
        planned[spawn.map].insert(type);
    }
    return new_types;
}

// The stock types of all rows are dealt out again: each row, maps with the
// fewest free texture pages first, takes the first type of the shuffled pool
// that fits its map.
std::vector<uint16_t> plan_shuffle(const std::vector<EnemySpawn>& spawns, PlanDraws& draws) {
    // The pool has one entry per row, so each stock type appears as many times as it spawns; each
    // entry is handed out at most once.
    std::vector<uint16_t> pool;
    for (const EnemySpawn& spawn : spawns) pool.push_back(spawn.stockType);
    draws.shuffle_backward(pool);
    std::vector<std::size_t> order = row_positions(spawns.size());
    draws.shuffle_backward(order);
    // Rows of maps with fewer free pages choose first; the stable sort keeps the shuffled order
    // among maps that tie.
    std::stable_sort(order.begin(), order.end(), compare_by_free_pages);

    std::vector<uint16_t> new_types(spawns.size());
    std::vector<bool> taken(pool.size(), false);
    PlannedEnemyTypes planned;
    for (std::size_t row : order) {
        const EnemySpawn& spawn = spawns[row];
        std::size_t entry = 0;
        // Scans the pool from the front, skipping entries already taken and types the map cannot
        // hold.
        while (entry < pool.size() && (taken[entry] || !try_add_enemy_type(planned, spawn.map, pool[entry]))) {
            ++entry;
        }
        uint16_t type = spawn.stockType;
        if (entry < pool.size()) {
            type = pool[entry];
            taken[entry] = true;
        } else if (!try_add_enemy_type(planned, spawn.map, spawn.stockType) && !planned[spawn.map].empty()) {
            type = *planned[spawn.map].begin();
        }
        new_types[row] = type;
        planned[spawn.map].insert(type);
    }
    return new_types;
}

// One permutation of the stock types for the whole game, improved by random
// exchanges towards the most spawns changed; a map keeps the stock types
// whose replacement it cannot hold.
std::vector<uint16_t> plan_swap(const std::vector<EnemySpawn>& spawns, PlanDraws& draws) {
    // Each map's distinct stock types, and for each type its spawn count across the whole game;
    // stock_types comes out ascending because std::map is ordered.
    const MapStockTypes map_stock_types = group_pairs_by_key(spawns);
    StockCounts stock_counts;
    for (const EnemySpawn& spawn : spawns) ++stock_counts[spawn.stockType];
    std::vector<uint16_t> stock_types;
    for (const auto& [type, count] : stock_counts) stock_types.push_back(type);
    const auto type_count = static_cast<uint32_t>(stock_types.size());

    EnemyTypeMapping best;
    uint32_t best_score = 0;
    for (int trial = 0; trial < SWAP_TRIALS; ++trial) {
        std::vector<uint16_t> shuffled = stock_types;
        draws.shuffle_backward(shuffled);
        EnemyTypeMapping mapping;
        for (std::size_t i = 0; i < stock_types.size(); ++i) mapping[stock_types[i]] = shuffled[i];
        uint32_t score = accepted_replacement_score(map_stock_types, stock_counts, mapping);
        // Hill climbing: exchange the targets of two drawn types and undo the exchange only when
        // the score falls; equal scores are kept, so the search can move across plateaus.
        for (int step = 0; step < SWAP_STEPS; ++step) {
            const uint32_t a = draws.below(type_count);
            const uint32_t b = draws.below(type_count);
            if (a == b) continue;
            std::swap(mapping[stock_types[a]], mapping[stock_types[b]]);
            const uint32_t new_score = accepted_replacement_score(map_stock_types, stock_counts, mapping);
            if (new_score < score) {
                std::swap(mapping[stock_types[a]], mapping[stock_types[b]]);
            } else {
                score = new_score;
            }
        }
        // best.empty() stores the first trial even if it scores 0; later trials replace it only
        // with a strictly higher score.
        if (best.empty() || score > best_score) {
            best = mapping;
            best_score = score;
        }
    }

    std::map<uint16_t, std::set<uint16_t>> accepted;
    // Only the stock types a map accepts are replaced; all other spawns on that map keep their
    // stock types.
    for (const auto& [map, types] : map_stock_types) accepted[map] = accepted_replacements(map, types, best);
    std::vector<uint16_t> new_types;
    for (const EnemySpawn& spawn : spawns) {
        new_types.push_back(accepted[spawn.map].contains(spawn.stockType) ? map_at(best, spawn.stockType)
                                                                          : spawn.stockType);
    }
    return new_types;
}

}  // namespace

// The off mode returns before any draw is made; unknown mode codes fall through to the shuffle
// planner.
std::vector<EnemyReplacement> randomize_enemies(uint32_t seed, uint8_t mode) {
    if (mode == ENEMIES_OFF) return {};
    const std::vector<EnemySpawn>& spawns = enemy_spawns();
    // The generator is created again on each call, so equal arguments give equal plans.
    PlanDraws draws(seed);
    std::vector<uint16_t> new_types;
    switch (mode) {
        case ENEMIES_SWITCH:
            new_types = plan_switch(spawns, draws);
            break;
        case ENEMIES_SWAP:
            new_types = plan_swap(spawns, draws);
            break;
        default:
            new_types = plan_shuffle(spawns, draws);
            break;
    }
    std::vector<EnemyReplacement> plan;
    plan.reserve(spawns.size());
    for (std::size_t row = 0; row < spawns.size(); ++row) {
        plan.push_back({spawns[row].map, spawns[row].entityIndex, spawns[row].stockType, new_types[row]});
    }
    return plan;
}

}  // namespace kelmora
