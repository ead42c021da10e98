#pragma once

#include <functional>
#include <string>
#include <vector>

#include "world/item.hpp"
#include "world/world_node.hpp"
#include "world/world_path.hpp"

namespace kelmora::testing {

using Names = std::vector<std::string>;

// The items' names, in order.
Names names_of(const std::vector<const Item*>& items);

// The nodes' ids, in order.
Names ids_of(const std::vector<WorldNode*>& nodes);
Names ids_of(const std::vector<const WorldNode*>& nodes);

// "from --> to:" followed by the required items, then " |" and the required
// nodes when there are any.
std::string path_line(const WorldPath& path);

// The message of the exception the action throws, or "" when it throws none.
std::string message_of(const std::function<void()>& action);

}  // namespace kelmora::testing
