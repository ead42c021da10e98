#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kelmora {

struct CrestNode {
    uint8_t item;
    std::string_view node;  // reached from the lake with the crest
};

// The crests in the order the crest step walks them, each with its node.
inline constexpr std::array<CrestNode, 7> CREST_NODES = {{
    {62, "crest_ruby"},      // Ruby Crest
    {63, "crest_sapphire"},  // Sapphire Crest
    {64, "crest_topaz"},     // Topaz Crest
    {65, "crest_agate"},     // Agate Crest
    {67, "crest_emerald"},   // Emerald Crest
    {66, "crest_garnet"},    // Garnet Crest
    {68, "crest_diamond"},   // Diamond Crest
}};

}  // namespace kelmora
