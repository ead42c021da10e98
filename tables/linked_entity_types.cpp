/*
 * Builds, on its first call, a map from type to partner out of LINKED_ENTITY_TYPE_ROWS; if a type
 * were repeated, emplace would keep its first partner.
 */
#include "tables/linked_entity_types.hpp"

#include "tables/random_stat_type_rows.hpp"

namespace kelmora {

const LinkedEntityTypes& linked_entity_types() {
    static const LinkedEntityTypes table = [] {
        LinkedEntityTypes links;
        for (const LinkedEntityTypeRow& row : LINKED_ENTITY_TYPE_ROWS) links.emplace(row.type, row.partner);
        return links;
    }();
    return table;
}

}  // namespace kelmora
