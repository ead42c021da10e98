/*
 * Collects new routines below the load address and, on save, splices them between the header and
 * the stock bytes, lowering the load address by the same amount so stock code keeps its RAM
 * addresses.
 */
#include "gamefiles/psx_exe_file.hpp"

#include <stdexcept>
#include <string>
#include <utility>

namespace kelmora {

PsxExeFile::PsxExeFile(std::string path) : PsxExeFile(BinaryFile(std::move(path))) {}

PsxExeFile::PsxExeFile(BinaryFile file)
    : BinaryFile(std::move(file)), load_address(get_long(LOAD_ADDRESS_OFFSET)), code_area(CODE_AREA_BLOCK, 0) {}

std::uint32_t PsxExeFile::add_routine(const ByteArray& routine) {
    code_area.insert(code_area.begin(), routine.begin(), routine.end());
    // Example: load address 0x80010000 and a 16-byte routine added to the initial 2048 bytes give
    // 0x80010000 - 2064 = 0x8000F7F0.
    return load_address - static_cast<std::uint32_t>(code_area.size());
}

void PsxExeFile::finalize() {
    if (size() < HEADER_SIZE) {
        throw std::out_of_range("Offset " + std::to_string(HEADER_SIZE) + " is out of range from ByteArray");
    }
    const auto used = static_cast<std::uint32_t>(code_area.size());
    const std::uint32_t padded = (used + CODE_AREA_BLOCK - 1) / CODE_AREA_BLOCK * CODE_AREA_BLOCK;
    // Front padding keeps every routine's distance from the area's end, so addresses returned by
    // add_routine still hold.
    code_area.insert(code_area.begin(), padded - used, 0xFF);
    insert(begin() + HEADER_SIZE, code_area.begin(), code_area.end());
    code_area.clear();
    if (padded != 0) {
        set_long(LOAD_ADDRESS_OFFSET, load_address - padded);
        set_long(TEXT_SIZE_OFFSET, static_cast<std::uint32_t>(size()) - HEADER_SIZE);
    }
}

void PsxExeFile::save(const std::string& path) {
    finalize();
    BinaryFile::save(path);
}

}  // namespace kelmora
