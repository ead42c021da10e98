#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "world/world_tables.hpp"

namespace kelmora {

// What an audit of the world tables compiled into a program found.
struct WorldTableAudit {
    // Broken references, duplicate ids, nodes in two regions, rows the
    // program's readers refuse.
    std::vector<std::string> errors;
    // Nodes that no region lists.
    std::vector<std::string> nodesWithoutRegion;
    // Rows and keys of each table against the counts of the game's tables.
    std::string report;
};

// Audits the world tables against the item table. The program's own readers
// run over the world tables with the item table compiled in.
WorldTableAudit audit_world_tables(std::string_view items, const WorldTables& tables);

// Audits the item table and the five world tables compiled in.
WorldTableAudit audit_compiled_tables();

}  // namespace kelmora
