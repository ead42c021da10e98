// Reading the game files and booting the driver.

#include "core/interpreter.hpp"
#include "core/interpreter_faults.hpp"
#include "core/interpreter_memory.hpp"
#include "core/spu.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace sound {

namespace {

// The PlayStation executable header: 2,048 bytes, with the load address and
// the text size as little-endian words.
constexpr std::size_t EXE_HEADER_BYTES = 2048;
constexpr std::size_t EXE_LOAD_ADDRESS_OFFSET = 0x18;
constexpr std::size_t EXE_TEXT_SIZE_OFFSET = 0x1C;

// Files are read in pieces, so a length that the file does not hold (a
// device, a folder) costs no more memory than the bytes actually read.
constexpr std::size_t READ_PIECE_BYTES = 1 << 20;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

uint32_t read_u32_le(const std::vector<uint8_t>& bytes, std::size_t offset) {
    return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<uint32_t>(bytes[offset + 2]) << 16 | static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

}  // namespace

bool slurp(const std::string& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        record_fault(FAULT_FILE, path + ": " + std::strerror(errno) + "\n");
        return false;
    }
    long length = -1;
    if (std::fseek(file.get(), 0, SEEK_END) == 0) length = std::ftell(file.get());
    if (length < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) {
        record_fault(FAULT_FILE, "");
        return false;
    }
    const auto total = static_cast<std::size_t>(length);
    while (bytes.size() < total) {
        const std::size_t have = bytes.size();
        const std::size_t piece = std::min(READ_PIECE_BYTES, total - have);
        bytes.resize(have + piece);
        const std::size_t got = std::fread(bytes.data() + have, 1, piece, file.get());
        if (got < piece) {
            bytes.resize(have + got);
            record_fault(FAULT_FILE, "");
            return false;
        }
    }
    return true;
}

bool lay_executable_image() {
    ram.fill(0);
    if (g_exe.size() < EXE_HEADER_BYTES) {
        record_fault(FAULT_FILE, "");
        return false;
    }
    const uint32_t load_address = read_u32_le(g_exe, EXE_LOAD_ADDRESS_OFFSET);
    const uint32_t text_size = read_u32_le(g_exe, EXE_TEXT_SIZE_OFFSET);
    const uint32_t destination = load_address & RAM_MASK;
    const std::size_t count = std::min<std::size_t>({g_exe.size() - EXE_HEADER_BYTES, text_size,
                                                     RAM_BYTES - destination});
    std::copy_n(g_exe.begin() + EXE_HEADER_BYTES, count, ram.begin() + destination);
    return true;
}

bool load_executable_image(const std::string& path) {
    const bool read = slurp(path, g_exe);
    return lay_executable_image() && read;
}

bool load_sound_archive(const std::string& path) { return slurp(path, g_sound); }

int32_t boot_driver() {
    spu_init();
    cpu.R[REG_GP] = DRIVER_GP;
    if (const int32_t code = call(DRIVER_INIT_FIRST, 0, 0, 0)) return code;
    return call(DRIVER_INIT_SECOND, 0, 0, 0);
}

}  // namespace sound
