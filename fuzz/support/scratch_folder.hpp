#pragma once

// A folder of this fuzzing process under the system's temporary folder, for
// the targets whose input arrives as a file; removed when the process ends
// normally.

#include <filesystem>
#include <string_view>

namespace fuzz {

const std::filesystem::path& scratch_folder();

// Writes the bytes to the file of that name in the scratch folder, binary,
// replacing what it held; returns its path.
std::filesystem::path scratch_file(std::string_view name, std::string_view bytes);

}  // namespace fuzz
