#include "base/write_json_file.hpp"

#include <fstream>

namespace kelmora {

JsonFileResult write_json_file(const nlohmann::ordered_json& value, const std::filesystem::path& path) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file.is_open()) return JsonFileResult::NotOpened;
    file << value.dump(4);
    file.close();
    return file.fail() ? JsonFileResult::NotWritten : JsonFileResult::Written;
}

}  // namespace kelmora
