#include "tables/random_stat_type_rows.hpp"

#include <gtest/gtest.h>

#include <set>

#include "tables/entity_speed_rows.hpp"
#include "tables/linked_entity_types.hpp"

namespace kelmora {
namespace {

// The enemy and boss lists are the two groups of the speed table's types.
TEST(RandomStatTypes, ListsAreTheGroupsOfTheSpeedTable) {
    std::set<uint32_t> speed_enemies;
    std::set<uint32_t> speed_bosses;
    for (const EntitySpeedTypeRow& row : ENTITY_SPEED_TYPE_ROWS) {
        (row.group == EntityGroup::enemy ? speed_enemies : speed_bosses).insert(row.entity_type);
    }
    EXPECT_EQ(std::set<uint32_t>(RANDOM_STAT_ENEMY_TYPES.begin(), RANDOM_STAT_ENEMY_TYPES.end()), speed_enemies);
    EXPECT_EQ(std::set<uint32_t>(RANDOM_STAT_BOSS_TYPES.begin(), RANDOM_STAT_BOSS_TYPES.end()), speed_bosses);
}

// Every linked type is a boss whose partner is a boss that is linked to
// none, so the partner has its own entry whenever the linked type has one.
TEST(RandomStatTypes, LinkedTypesFollowUnlinkedBosses) {
    const std::set<uint32_t> bosses(RANDOM_STAT_BOSS_TYPES.begin(), RANDOM_STAT_BOSS_TYPES.end());
    const LinkedEntityTypes& links = linked_entity_types();
    EXPECT_EQ(links.size(), 14u);
    for (const auto& [type, partner] : links) {
        EXPECT_TRUE(bosses.contains(type)) << type;
        EXPECT_TRUE(bosses.contains(partner)) << partner;
        EXPECT_FALSE(links.contains(partner)) << partner;
    }
    EXPECT_EQ(links.at(424), 418u);
    EXPECT_EQ(links.at(501), 500u);
}

}  // namespace
}  // namespace kelmora
