#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>

namespace kelmora {

// Writes the value indented by four spaces to a new file at the path.
// Returns whether the file could be opened; nothing else is reported.
bool write_json_file(const nlohmann::ordered_json& value, const std::filesystem::path& path);

}  // namespace kelmora
