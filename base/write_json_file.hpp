#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>

namespace kelmora {

// How writing a JSON file went.
enum class JsonFileResult {
    Written,
    NotOpened,   // the file could not be created or replaced
    NotWritten,  // writing or closing it failed
};

// Writes the value indented by four spaces, without a final line feed, to
// a new file at the path.
JsonFileResult write_json_file(const nlohmann::ordered_json& value, const std::filesystem::path& path);

}  // namespace kelmora
