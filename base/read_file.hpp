#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kelmora {

// The whole content of the file at the path, read in binary mode; nothing
// when it cannot be opened as a file and read to its end (a missing file, a
// folder, a read error).
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

}  // namespace kelmora
