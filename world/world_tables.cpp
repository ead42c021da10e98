/*
 * Builds the world tables from the JSON texts compiled into the program, looked up by file name.
 */
#include "world/world_tables.hpp"

#include "world/embedded_table.hpp"

namespace kelmora {

WorldTables WorldTables::embedded() {
    // The braced values fill the members in declaration order: nodes, regions, paths, item
    // sources, hint sources.
    return {embedded_table_text("world_node.json"), embedded_table_text("world_region.json"),
            embedded_table_text("world_path.json"), embedded_table_text("item_sources.json"),
            embedded_table_text("hint_sources.json")};
}

}  // namespace kelmora
