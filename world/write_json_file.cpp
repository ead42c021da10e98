/*
 * Saves a JSON value to a file, replacing anything the file held before.
 */
#include "world/write_json_file.hpp"

#include <fstream>

namespace kelmora {

bool write_json_file(const nlohmann::ordered_json& value, const std::filesystem::path& path) {
    // Binary mode keeps the newlines that dump writes unchanged on every platform.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file.is_open()) return false;
    file << value.dump(4);
    return true;
}

}  // namespace kelmora
