#include "patches/items/patch_split_boots_effects.hpp"

#include <cstdint>

#include "gamefiles/mips_code.hpp"
#include "gamefiles/mips_registers.hpp"

namespace kelmora {

namespace {

// A two-instruction sequence that loads a word of RAM into $v0.
struct WordLoad {
    std::uint32_t offset;
    std::uint32_t address;
};
constexpr WordLoad BOOTS_LOADS[] = {
    {76008, 0x801DD8A0},
    {96524, 0x801DD898},
    {96872, 0x801DD898},
    {99780, 0x801DD89C},
};

// Low bytes of two instruction words that become 1.
constexpr std::uint32_t BOOTS_BYTES[] = {76020, 99796};

// lui $v0, upper; lw $v0, lower($v0), the upper half taking up the sign of
// the lower.
MipsCode load_word(std::uint32_t address) {
    MipsCode code;
    code.lui(mips::v0, (address + 0x8000) >> 16).lw(mips::v0, mips::v0, address, false);
    return code;
}

}  // namespace

void PatchSplitBootsEffects::patch_executable(PsxExeFile& executable, ItemTable&, World&) {
    for (const WordLoad& load : BOOTS_LOADS) executable.set_bytes(load.offset, load_word(load.address));
    for (std::uint32_t offset : BOOTS_BYTES) executable.set_byte(offset, 1);
}

}  // namespace kelmora
