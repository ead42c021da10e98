/*
 * Turns world items, nodes and paths into plain strings so tests can compare them with expected
 * text, and turns a thrown exception into its message.
 */
#include "support/world_checks.hpp"

#include <exception>

namespace kelmora::testing {

Names names_of(const std::vector<const Item*>& items) {
    Names names;
    for (const Item* item : items) names.push_back(item->name);
    return names;
}

Names ids_of(const std::vector<WorldNode*>& nodes) {
    // Copies the pointers into a const-pointer vector and forwards to the const overload.
    return ids_of(std::vector<const WorldNode*>(nodes.begin(), nodes.end()));
}

Names ids_of(const std::vector<const WorldNode*>& nodes) {
    Names ids;
    for (const WorldNode* node : nodes) ids.push_back(node->id);
    return ids;
}

std::string path_line(const WorldPath& path) {
    std::string line = path.from->id + " --> " + path.to->id + ":";
    for (const Item* item : path.requiredItems) line += " " + item->name;
    if (!path.requiredNodes.empty()) line += " |";
    for (const WorldNode* node : path.requiredNodes) line += " " + node->id;
    return line;
}

// Only exceptions derived from std::exception are turned into text; any other kind propagates to
// the caller.
std::string message_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace kelmora::testing
