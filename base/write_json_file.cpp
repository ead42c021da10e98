/*
 * Serialises with four-space indentation and hands the text to replace_file.
 */
#include "base/write_json_file.hpp"

namespace kelmora {

FileWrite write_json_file(const nlohmann::ordered_json& value, const std::filesystem::path& path) {
    return replace_file(path, value.dump(4));
}

}  // namespace kelmora
