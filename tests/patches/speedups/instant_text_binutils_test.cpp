// The two routines of instant text against the GNU assembler for MIPS: the
// same code written for GNU as, assembled, and compared word by word.

#include <gtest/gtest.h>

#include <string>

#include "patches/speedups/instant_text.hpp"
#include "support/gnu_mips_tools.hpp"

namespace kelmora {
namespace {

// Control flow of the hook. A nonzero $a1 goes straight to render. Otherwise it exits when the
// word at 0x801f5358 is 440, when bit 4 of the word at 0x80107460 is set, or when the index at
// 0x80107478 is at least 2 and the two bytes at 0x6afe and 0x6aff past it are 92 then 84. Render
// resumes at 0x800470f0, eight bytes past the diverted word at 0x800470E8, which steps over that
// jump and its delay slot. Each nop fills a branch or load delay slot.
constexpr const char* RENDER_HOOK = R"(
    bne $a1, $zero, render
    nop
    lui $v0, 0x801f
    lw $v1, 0x5358($v0)
    nop
    addiu $a0, $zero, 440
    beq $v1, $a0, exit
    nop
    lui $v0, 0x8010
    lw $v1, 0x7460($v0)
    nop
    andi $v1, $v1, 4
    bne $v1, $zero, exit
    nop
    lw $v1, 0x7478($v0)
    nop
    slti $a0, $v1, 2
    bne $a0, $zero, render
    nop
    addu $v0, $v0, $v1
    lb $v1, 0x6afe($v0)
    nop
    addiu $a0, $zero, 92
    bne $v1, $a0, render
    nop
    lb $v1, 0x6aff($v0)
    nop
    addiu $a0, $zero, 84
    beq $v1, $a0, exit
    nop
render:
    j 0x800470f0
    nop
exit:
    j 0x80047e94
    nop
)";

// When the word at 0x801f5358 is 440, it jumps straight to 0x80046fb4 with $ra untouched.
// Otherwise it calls that routine in a loop, reloading $a0 and $a1 from the frame because the
// callee may change them. The loop stops on flag bits 0xc, on the byte pair 92 with 84 or 89,
// after four calls in a row that leave the index at 0x80107478 unchanged, or after 2048 calls. The
// final addiu sits in the jr delay slot and pops the 32-byte frame.
constexpr const char* INSTANT_ROUTINE = R"(
    lui $v0, 0x801f
    lw $v0, 0x5358($v0)
    nop
    addiu $v1, $zero, 440
    bne $v0, $v1, instant
    nop
    j 0x80046fb4
    nop
instant:
    addiu $sp, $sp, -32
    sw $ra, 28($sp)
    sw $s0, 24($sp)
    sw $s1, 20($sp)
    sw $s2, 16($sp)
    sw $a0, 0($sp)
    sw $a1, 4($sp)
    addiu $v0, $zero, 4
    sw $v0, 8($sp)
    lui $s2, 0x8010
    addiu $s1, $zero, 2048
again:
    lw $s0, 0x7478($s2)
    nop
    lw $a0, 0($sp)
    nop
    lw $a1, 4($sp)
    nop
    jal 0x80046fb4
    nop
    lw $v0, 0x7478($s2)
    nop
    lw $v1, 0x7460($s2)
    nop
    andi $v1, $v1, 0xc
    bne $v1, $zero, done
    nop
    slti $v1, $v0, 2
    bne $v1, $zero, check_progress
    nop
    addu $v0, $s2, $v0
    lb $v1, 0x6afe($v0)
    nop
    addiu $a0, $zero, 92
    bne $v1, $a0, check_progress
    nop
    lb $v1, 0x6aff($v0)
    nop
    addiu $a0, $zero, 84
    beq $v1, $a0, done
    nop
    addiu $a0, $zero, 89
    beq $v1, $a0, done
    nop
check_progress:
    lw $v0, 0x7478($s2)
    nop
    bne $v0, $s0, progress
    nop
    lw $v1, 8($sp)
    nop
    addiu $v1, $v1, -1
    sw $v1, 8($sp)
    beq $v1, $zero, done
    nop
    bne $v1, $zero, continue
    nop
progress:
    addiu $v1, $zero, 4
    sw $v1, 8($sp)
continue:
    addiu $s1, $s1, -1
    bne $s1, $zero, again
    nop
done:
    lw $s2, 16($sp)
    nop
    lw $s1, 20($sp)
    nop
    lw $s0, 24($sp)
    nop
    lw $ra, 28($sp)
    nop
    jr $ra
    addiu $sp, $sp, 32
)";

using InstantTextBinutils = testing::GnuMipsTest;

TEST_F(InstantTextBinutils, RenderHook) {
    const MipsCode hook = build_instant_text_render_hook();
    // 34 words are 136 bytes, the size the installer test expects for the hook in the code area.
    EXPECT_EQ(hook.finish().size(), 34u * 4);
    expect_same_words(hook.finish(), RENDER_HOOK);
}

TEST_F(InstantTextBinutils, InstantRoutine) {
    const MipsCode routine = build_instant_text_routine();
    // 78 words are 312 bytes, the distance the installer test expects between the two routines.
    EXPECT_EQ(routine.finish().size(), 78u * 4);
    expect_same_words(routine.finish(), INSTANT_ROUTINE);
}

}  // namespace
}  // namespace kelmora
