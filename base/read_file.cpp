#include "base/read_file.hpp"

#include <fstream>
#include <iterator>
#include <system_error>

namespace kelmora {

std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
    // A folder opens as a stream on some systems and fails only on the first
    // read, with the library's own message.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) return std::nullopt;
    return text;
}

}  // namespace kelmora
