#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "gamefiles/mips_code.hpp"
#include "gamefiles/psx_exe_file.hpp"
#include "patches/game_patch.hpp"

namespace kelmora {

// A word of the game's dialogue routine that instant text relies on.
struct DialogueRoutineWord {
    uint32_t address;  // RAM
    uint32_t word;
};

// The words, in the order they are checked.
inline constexpr std::array<DialogueRoutineWord, 15> DIALOGUE_ROUTINE_WORDS{{
    {0x80046FB4, 0x27BDE358},  // addiu $sp, $sp, -7336: the routine's entry
    {0x80046FE8, 0x30820008},  // andi $v0, $a0, 0x8
    {0x80047004, 0x104003A3},  // beq $v0, $zero, exit
    {0x80047054, 0x2442FFFF},  // addiu $v0, $v0, -1
    {0x80047058, 0x3C018010},  // lui $at, 0x8010
    {0x8004705C, 0xAC22746C},  // sw $v0, 0x746C($at)
    {0x80047068, 0x3C028010},  // lui $v0, 0x8010
    {0x8004706C, 0x8C427468},  // lw $v0, 0x7468($v0)
    {0x800470E8, 0x10A0036A},  // beq $a1, $zero, exit: diverted to the render hook
    {0x800470EC, 0x00000000},  // nop
    {0x800470F0, 0x3C048010},  // lui $a0, 0x8010: where the render hook returns
    {0x80047DD0, 0x12A00030},  // beq $s5, $zero, exit
    {0x80047E94, 0x8FBF1CA4},  // lw $ra, 0x1CA4($sp): the routine's exit
    {0x80048084, 0x0C011BED},  // jal 0x80046FB4: the game's call, diverted to the instant routine
    {0x80048088, 0x00000000},  // nop
}};

// The dialogue routine whose digest is checked: RAM addresses of its first
// and last byte.
inline constexpr uint32_t DIALOGUE_ROUTINE_START = 0x80046FB4;
inline constexpr uint32_t DIALOGUE_ROUTINE_LAST = 0x80047EBF;

// The FNV-1a-64 digest of the dialogue routine in the bytes of the main
// executable; a file too short for it fails with the read error of
// ByteArray.
uint64_t dialogue_routine_digest(const ByteArray& executable);

// The routine that the dialogue routine's branch at 0x800470E8 jumps to:
// it skips drawing in map 440, while the dialogue state has bit 2 set and
// right after the text codes '\' 'T', and otherwise goes on drawing.
MipsCode build_instant_text_render_hook();

// The routine that the game calls in place of its dialogue routine: it
// runs the dialogue routine step after step until the dialogue waits (state
// bits 2 or 3), the text passes '\' 'T' or '\' 'Y', four steps in a row
// leave the position unchanged, or 2048 steps were made. In map 440 it
// runs one step, as the game does.
MipsCode build_instant_text_routine();

// Checks that the executable holds the dialogue routine that the routines
// were written for (the words above, then its digest against
// `stock_digest`), adds the render hook and below it the instant routine to
// the code area and diverts the two instructions to them. Nothing is
// changed when a check fails. Throws RandomizerException; an unknown stock
// digest stops it, after the words, with an error saying that the build
// lacks it.
void install_instant_text(PsxExeFile& executable, const std::optional<uint64_t>& stock_digest);

// Makes dialogue text appear at once (install_instant_text).
class PatchInstantText : public GamePatch {
public:
    explicit PatchInstantText(std::optional<uint64_t> stock_digest);

    void patch_executable(PsxExeFile& executable, ItemTable& items, World& world) override;
    // The stock digest, when the build lacks it.
    std::vector<MissingGameData> missing_game_data() const override;

private:
    std::optional<uint64_t> stockDigest_;
};

}  // namespace kelmora
