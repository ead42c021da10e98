#include "patches/speedups/fast_loads.hpp"

#include <cstdint>

#include "base/randomizer_exception.hpp"

namespace kelmora {

namespace {

constexpr uint32_t STOCK_LOAD_ADDRESS = 0x80020000;
// bne $s0, $zero, +5 at RAM 0x8004B184, which becomes beq $zero, $zero, +5.
constexpr uint32_t ROOM_CHANGE_BRANCH = 178564;
constexpr uint32_t STOCK_ROOM_CHANGE_BRANCH = 0x16000005;
constexpr uint32_t FAST_ROOM_CHANGE_BRANCH = 0x10000005;
// beq $v0, $zero, -7 at RAM 0x8004B22C, which becomes a nop.
constexpr uint32_t ROOM_CHANGE_WAIT = 178732;
constexpr uint32_t STOCK_ROOM_CHANGE_WAIT = 0x1040FFF9;
constexpr uint32_t NOP = 0;

}  // namespace

void PatchFastLoads::patch_executable(PsxExeFile& executable, ItemTable&, World&) {
    if (executable.get_long(PsxExeFile::LOAD_ADDRESS_OFFSET) != STOCK_LOAD_ADDRESS) {
        throw RandomizerException("Faster loads: incompatible executable load mapping");
    }
    if (executable.get_long(ROOM_CHANGE_BRANCH) != STOCK_ROOM_CHANGE_BRANCH ||
        executable.get_long(ROOM_CHANGE_WAIT) != STOCK_ROOM_CHANGE_WAIT) {
        throw RandomizerException("Faster loads: unexpected room-change code");
    }
    executable.set_long(ROOM_CHANGE_BRANCH, FAST_ROOM_CHANGE_BRANCH);
    executable.set_long(ROOM_CHANGE_WAIT, NOP);
}

}  // namespace kelmora
