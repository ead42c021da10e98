/*
 * Builds the one-line warning for an optional output file that could not be written, ending with
 * FileWrite's error text.
 */
#include "app/file_warning.hpp"

#include "base/text_rules.hpp"

namespace kelmora {

std::string file_warning(std::string_view kind, std::string_view path, const FileWrite& write) {
    return "Warning: Could not write the " + std::string(kind) + " file at path " + quoted_path(path) + ": " +
           write.error + ".\n";
}

}  // namespace kelmora
