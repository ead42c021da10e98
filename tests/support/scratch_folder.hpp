#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "gamefiles/byte_array.hpp"

namespace kelmora::testing {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object ends.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of a file inside the folder, as text.
    std::string file(const std::string& name) const;

private:
    std::filesystem::path path_;
};

// Writes the bytes to a file, replacing it.
void write_file(const std::string& path, const ByteArray& bytes);
// The whole contents of a file.
ByteArray read_file(const std::string& path);
// The whole contents of a file as text.
std::string read_text_file(const std::string& path);
// Writes the text to a file, replacing it.
void write_text_file(const std::string& path, const std::string& text);
// The names in the folder, sorted.
std::vector<std::string> names_in(const std::filesystem::path& folder);

}  // namespace kelmora::testing
