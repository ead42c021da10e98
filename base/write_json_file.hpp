#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>

#include "base/replace_file.hpp"

namespace kelmora {

// Writes the value indented by four spaces, without a final line feed, as
// the whole content of the file at the path (replace_file).
FileWrite write_json_file(const nlohmann::ordered_json& value, const std::filesystem::path& path);

}  // namespace kelmora
