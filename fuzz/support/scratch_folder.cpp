/*
 * Makes one folder per process under the temporary folder, named after the process id, on first
 * use, and removes it at normal exit; scratch_file writes named files into it.
 */
#include "support/scratch_folder.hpp"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

namespace fuzz {

namespace {

std::filesystem::path make_folder() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kelmora-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Errors are ignored so that a failed removal cannot throw during exit.
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(scratch_folder(), ignored);
    });
    return folder;
}

}  // namespace

const std::filesystem::path& scratch_folder() {
    static const std::filesystem::path folder = make_folder();
    return folder;
}

std::filesystem::path scratch_file(std::string_view name, std::string_view bytes) {
    const std::filesystem::path path = scratch_folder() / name;
    // Truncation keeps a shorter input from leaving the tail of an earlier one.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

}  // namespace fuzz
