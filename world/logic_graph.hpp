#pragma once

#include <filesystem>

#include "base/replace_file.hpp"

namespace kelmora {

class World;

// Writes the logic graph as a Graphviz digraph for the neato layout: one
// edge per path, labelled with its requirements, and one box per node, the
// start "inoa" and the goal "end" drawn as circles. The file is replaced
// whole (replace_file), and how that went is returned. A world without
// "inoa" or "end" fails as std::map::at does before anything is written,
// so an earlier graph stays as it was.
FileWrite write_logic_graph(const World& world, const std::filesystem::path& path);

}  // namespace kelmora
