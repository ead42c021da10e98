#pragma once

#include <string>
#include <string_view>

#include "base/replace_file.hpp"

namespace kelmora {

// The warning line for an optional output file that was not written:
// "Warning: Could not write the <kind> file at path "<path>": ", the
// system's text and ".\n".
std::string file_warning(std::string_view kind, std::string_view path, const FileWrite& write);

}  // namespace kelmora
