#pragma once

#include <filesystem>

namespace kelmora {

class World;

// Writes the logic graph as a Graphviz digraph for the neato layout: one
// edge per path, labelled with its requirements, and one box per node, the
// start "inoa" and the goal "end" drawn as circles. Returns whether the file
// was opened, written and closed; a world without "inoa" or "end" fails as
// std::map::at does, after the lines before it.
bool write_logic_graph(const World& world, const std::filesystem::path& path);

}  // namespace kelmora
