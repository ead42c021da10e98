#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelmora {

// Starts an outside program with an argument list and waits for it. Gives
// the program's exit status, or nothing when it could not be started or
// did not end by itself.
using ToolRunner =
    std::function<std::optional<int>(const std::string& program, const std::vector<std::string>& arguments)>;

// The platform's way of doing it: the program at that path (not searched
// for) is started directly, never through a command shell, so every
// argument reaches it as one argument, byte for byte. It reads nothing from
// the console and its output is discarded.
std::optional<int> run_tool(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace kelmora
