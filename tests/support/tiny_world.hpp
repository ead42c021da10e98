#pragma once

#include "world/item_table.hpp"
#include "world/world.hpp"

namespace kelmora {

// A world of three nodes "a", "b" and "c" in one region "Region" (node "b"
// wants unique items), without paths, sources or hint sources, over the
// compiled-in item table.
struct TinyWorld {
    ItemTable items;
    World world{items, WorldTables{R"({"a": {}, "b": {"shouldHaveUniqueItems": true}, "c": {}})",
                                   R"([{"name": "Region", "nodeIds": ["a", "b", "c"]}])", "[]", "[]", "{}"}};
};

}  // namespace kelmora
