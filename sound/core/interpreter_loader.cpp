// Reading the game files and booting the driver.

#include "core/interpreter.hpp"
#include "core/input_file.hpp"
#include "core/interpreter_faults.hpp"
#include "core/interpreter_memory.hpp"
#include "core/spu.hpp"

#include <algorithm>

namespace sound {

namespace {

// The executable header's words that the load uses.
constexpr std::size_t EXE_LOAD_ADDRESS_OFFSET = 0x18;
constexpr std::size_t EXE_TEXT_SIZE_OFFSET = 0x1C;

// There is no bounds check: the caller must make sure offset + 4 bytes exist. lay_executable_image
// checks the header size before it reads.
uint32_t read_u32_le(const std::vector<uint8_t>& bytes, std::size_t offset) {
    return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<uint32_t>(bytes[offset + 2]) << 16 | static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

}  // namespace

bool slurp(const std::string& path, std::vector<uint8_t>& bytes) {
    const InputResult read = read_whole_file(path, physical_memory_bytes(), bytes);
    if (read.failure.empty()) return true;
    // Only a file that cannot be opened is named; any other failure shows in
    // the fault code alone.
    record_fault(FAULT_FILE, read.opened ? "" : read.failure);
    return false;
}

// RAM is zeroed first, so every byte the copy does not reach reads 0, even when the header is too
// short.
bool lay_executable_image() {
    ram.fill(0);
    if (g_exe.size() < EXE_HEADER_BYTES) {
        record_fault(FAULT_FILE, "");
        return false;
    }
    const uint32_t load_address = read_u32_le(g_exe, EXE_LOAD_ADDRESS_OFFSET);
    const uint32_t text_size = read_u32_le(g_exe, EXE_TEXT_SIZE_OFFSET);
    // The segment bits are dropped and the address wraps into RAM. For example, 0x80010000 becomes
    // 0x10000.
    const uint32_t destination = load_address & RAM_MASK;
    // The count is the smallest of the bytes after the header, the header's text size and the room
    // left before the end of RAM. For example, with destination 0x10000, text size 0x30000 and
    // 0x20000 bytes after the header, it copies 0x20000.
    const std::size_t count = std::min<std::size_t>({g_exe.size() - EXE_HEADER_BYTES, text_size,
                                                     RAM_BYTES - destination});
    std::copy_n(g_exe.begin() + EXE_HEADER_BYTES, count, ram.begin() + destination);
    return true;
}

bool load_executable_image(const std::string& path) {
    const bool read = slurp(path, g_exe);
    // lay_executable_image runs even after a failed read, so RAM is cleared either way. The result
    // is true only when both steps succeed.
    return lay_executable_image() && read;
}

bool load_sound_archive(const std::string& path) { return slurp(path, g_sound); }

int32_t boot_driver() {
    spu_init();
    cpu.R[REG_GP] = DRIVER_GP;
    // A non-zero result from call is a fault code, and the second init is then skipped.
    if (const int32_t code = call(DRIVER_INIT_FIRST, 0, 0, 0)) return code;
    return call(DRIVER_INIT_SECOND, 0, 0, 0);
}

}  // namespace sound
