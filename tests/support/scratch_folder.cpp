/*
 * Gives each test its own folder below the system's temporary folder, named from the process
 * number and a counter shared by every ScratchFolder in the process, and removed by the
 * destructor. The file helpers throw std::runtime_error when a file cannot be opened or written.
 */
#include "support/scratch_folder.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kelmora::testing {

ScratchFolder::ScratchFolder() {
    // Atomic, so folders made at the same time in two threads still get different numbers.
    static std::atomic<unsigned> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("kelmora_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // Clears any folder that an earlier process with the same number left behind, so its files do
    // not reach this test.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ScratchFolder::file(const std::string& name) const { return (path_ / name).string(); }

void write_file(const std::string& path, const ByteArray& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

ByteArray read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return ByteArray(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string read_text_file(const std::string& path) {
    const ByteArray bytes = read_file(path);
    return std::string(bytes.begin(), bytes.end());
}

void write_text_file(const std::string& path, const std::string& text) {
    write_file(path, ByteArray(text.begin(), text.end()));
}

std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename());
    }
    // The directory iterator gives no set order; sorting lets a test compare the whole list at
    // once.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace kelmora::testing
