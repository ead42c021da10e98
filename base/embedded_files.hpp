#pragma once

#include <optional>
#include <string_view>

namespace kelmora {

// Files compiled into the program by the build (see cmake/EmbedFiles.cmake),
// looked up by their file name. The view stays valid for the whole run and
// is followed by a zero byte.
std::optional<std::string_view> find_embedded_file(std::string_view name);

}  // namespace kelmora
