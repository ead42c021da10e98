/*
 * Renders the world as Graphviz text in memory and then hands it to replace_file in one call.
 * write_graph emits the header, then one edge per path in path-list order, then one node per world
 * node in the map's key order. Edges and nodes use only the world's own data, plus a colour picked
 * from the path's position.
 */
#include "world/logic_graph.hpp"

#include <array>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "world/item.hpp"
#include "world/join_strings.hpp"
#include "world/world.hpp"

namespace kelmora {

namespace {

// Edge colours, by the path's position in the path list modulo 7.
constexpr std::array<std::string_view, 7> PATH_COLORS{"indianred2",  "lightslateblue", "limegreen",    "deeppink2",
                                                      "darkorchid3", "chocolate2",     "darkturquoise"};

// The items a path needs (" x" and the count for several units), then the
// nodes it needs access to.
std::vector<std::string> path_label(const WorldPath& path) {
    std::vector<std::string> parts;
    // Units of the same item are grouped, so a path needing two units of one item shows "Name x2".
    for (const auto& [item, count] : path.required_item_counts()) {
        parts.push_back(count > 1 ? item->name + " x" + std::to_string(count) : item->name);
    }
    for (const WorldNode* node : path.requiredNodes) parts.push_back("Access to " + node->id);
    return parts;
}

void write_edge(std::ostream& out, const WorldPath& path, std::size_t position) {
    out << '\t' << path.from->id << " -> " << path.to->id << " [";
    if (path.twoWay) out << "dir=both ";
    const std::vector<std::string> label = path_label(path);
    if (!label.empty()) {
        // The colour depends on the path's index: the path at index 9 gets 9 % 7 = 2, "limegreen".
        // Paths without requirements keep the default colour.
        const std::string_view color = PATH_COLORS[position % PATH_COLORS.size()];
        // Parts are joined with the two characters backslash and n, which Graphviz turns into a
        // line break inside the label.
        out << "color=" << color << " fontcolor=" << color << " label=\"" << join_strings(label, "\\n") << "\" ";
    }
    out << "]\n";
}

void write_node(std::ostream& out, const World& world, const WorldNode& node) {
    out << '\t' << node.id << '[';
    // A position is written only when x differs from the default. The trailing "!" pins the node
    // in place for neato.
    if (node.graphPos.x != GraphPos{}.x) {
        out << " pos=\"" << node.graphPos.x << ',' << node.graphPos.y << "!\"";
    }
    out << " label=\"" << node.id;
    if (!node.itemSources.empty()) {
        out << "\\n(" << node.itemSources.size() << (node.shouldHaveUniqueItems ? " unique" : "") << " items)";
    }
    out << '"';
    const bool start_or_goal = world.node("inoa") == &node || world.node("end") == &node;
    if (start_or_goal) out << " shape=circle style=filled fillcolor=\"#AAAAFF\" fixedsize=true width=\"2\"";
    out << "]\n";
}

// The whole graph file.
void write_graph(std::ostream& out, const World& world) {
    out << "digraph {\n"
        << "\tgraph [pad=0.5, nodesep=0.7];\n"
        << "\tnode[shape=rect];\n"
        << "\tlayout = neato;\n\n";
    for (std::size_t position = 0; position < world.paths.size(); ++position) {
        write_edge(out, *world.paths[position], position);
    }
    out << '\n';
    // std::map iteration gives the nodes sorted by id.
    for (const auto& [id, node] : world.nodes) write_node(out, world, *node);
    out << "}\n";
}

}  // namespace

FileWrite write_logic_graph(const World& world, const std::filesystem::path& path) {
    std::ostringstream text;
    // The classic locale keeps the numbers free of locale digit grouping, whatever the global
    // locale is.
    text.imbue(std::locale::classic());
    write_graph(text, world);
    return replace_file(path, text.view());
}

}  // namespace kelmora
