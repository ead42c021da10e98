// Reads one byte past the end of a file that BinaryFile loads. The fuzz
// build holds files in buffers of exactly their size, so AddressSanitizer
// must stop it with a heap-buffer-overflow report; returning means that
// reads past the end of a game file could go unseen.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "gamefiles/binary_file.hpp"

int main() {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kelmora-exact-buffer-check-" + std::to_string(::getpid()));
    std::ofstream(path, std::ios::binary) << std::string(64, 'x');
    const kelmora::BinaryFile file(path.string());
    std::filesystem::remove(path);
    const volatile std::uint8_t* bytes = file.data();
    std::printf("read past the end unseen: %d\n", bytes[file.size()]);
    return 1;
}
