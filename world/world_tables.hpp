#pragma once

#include <string_view>

namespace kelmora {

// The JSON texts of the five tables a world is built from.
struct WorldTables {
    std::string_view nodes;        // object: node id to node body
    std::string_view regions;      // array of regions
    std::string_view paths;        // array of paths
    std::string_view itemSources;  // array of item sources; position = source id
    std::string_view hintSources;  // object: key to hint source

    // The tables compiled into the program.
    static WorldTables embedded();
};

}  // namespace kelmora
