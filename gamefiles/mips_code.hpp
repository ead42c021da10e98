#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "gamefiles/byte_array.hpp"

namespace kelmora {

// Assembles MIPS R3000 code in memory, one call per instruction, each word
// stored little-endian. Registers are register numbers (see
// gamefiles/mips_registers.hpp); immediates and offsets are the low 16 bits
// of the value given. Emitters return the code so calls can be chained;
// those with a `nop` flag append a zero word after the instruction when it
// is true.
//
// Branches name a label, which may be defined before or after them; each
// branch is fixed up as soon as both are known, and every branch is followed
// by a zero word for its delay slot. Pseudo-instructions that need a scratch
// register use $t9, which does not survive them.
//
// Take the finished bytes with finish(), which fails while a branch still
// waits for its label.
class MipsCode : public ByteArray {
public:
    MipsCode& lui(std::uint32_t rt, std::uint32_t imm);
    MipsCode& addiu(std::uint32_t rt, std::uint32_t rs, std::uint32_t imm);
    MipsCode& slti(std::uint32_t rt, std::uint32_t rs, std::uint32_t imm);
    MipsCode& lw(std::uint32_t rt, std::uint32_t base, std::uint32_t offset, bool nop);
    MipsCode& lh(std::uint32_t rt, std::uint32_t base, std::uint32_t offset, bool nop);
    MipsCode& lb(std::uint32_t rt, std::uint32_t base, std::uint32_t offset, bool nop);
    MipsCode& sw(std::uint32_t rt, std::uint32_t base, std::uint32_t offset);
    MipsCode& sh(std::uint32_t rt, std::uint32_t base, std::uint32_t offset);
    MipsCode& sb(std::uint32_t rt, std::uint32_t base, std::uint32_t offset);
    MipsCode& add(std::uint32_t rd, std::uint32_t rs, std::uint32_t rt);
    MipsCode& addu(std::uint32_t rd, std::uint32_t rs, std::uint32_t rt);
    MipsCode& and_(std::uint32_t rd, std::uint32_t rs, std::uint32_t rt);
    MipsCode& slt(std::uint32_t rd, std::uint32_t rs, std::uint32_t rt);
    MipsCode& mult(std::uint32_t rs, std::uint32_t rt);
    MipsCode& multu(std::uint32_t rs, std::uint32_t rt);
    MipsCode& mflo(std::uint32_t rd);
    MipsCode& jr(std::uint32_t rs, bool nop);
    // The target field keeps 24 bits of the word address, enough for the
    // first 64 MiB of a segment.
    MipsCode& j(std::uint32_t address, bool nop);
    MipsCode& jal(std::uint32_t address, bool nop);
    MipsCode& nop();

    // One word when the value fits a sign-extended 16-bit immediate,
    // otherwise lui and addiu.
    MipsCode& li(std::uint32_t rt, std::uint32_t value);
    MipsCode& move(std::uint32_t rd, std::uint32_t rs);
    MipsCode& clear(std::uint32_t rd);
    MipsCode& mul(std::uint32_t rd, std::uint32_t rs, std::uint32_t rt);
    // rd = rs * multiplier, with the unsigned 16-bit multiplier in $t9.
    MipsCode& mul_imm(std::uint32_t rd, std::uint32_t rs, std::uint32_t multiplier);

    // Branches to a label; all comparisons are signed.
    MipsCode& beq(std::uint32_t rs, std::uint32_t rt, const std::string& label);
    MipsCode& bne(std::uint32_t rs, std::uint32_t rt, const std::string& label);
    MipsCode& bgez(std::uint32_t rs, const std::string& label);
    MipsCode& b(const std::string& label);
    MipsCode& beq_imm(std::uint32_t rs, std::uint32_t value, const std::string& label);
    MipsCode& bne_imm(std::uint32_t rs, std::uint32_t value, const std::string& label);
    MipsCode& blt(std::uint32_t rs, std::uint32_t rt, const std::string& label);
    MipsCode& bge(std::uint32_t rs, std::uint32_t rt, const std::string& label);
    MipsCode& bgt(std::uint32_t rs, std::uint32_t rt, const std::string& label);
    MipsCode& ble(std::uint32_t rs, std::uint32_t rt, const std::string& label);
    // Compares with slti, so the value is a sign-extended 16-bit immediate;
    // the other immediate branches take any 32-bit value.
    MipsCode& blt_imm(std::uint32_t rs, std::uint32_t value, const std::string& label);
    MipsCode& bge_imm(std::uint32_t rs, std::uint32_t value, const std::string& label);
    MipsCode& bgt_imm(std::uint32_t rs, std::uint32_t value, const std::string& label);
    MipsCode& ble_imm(std::uint32_t rs, std::uint32_t value, const std::string& label);

    // Defines (or moves, for later branches) a label at the current end.
    MipsCode& label(const std::string& name);

    // The assembled bytes. Throws RandomizerException "Unresolved labels are
    // remaining in code" while a branch still waits for its label.
    const ByteArray& finish() const;

private:
    MipsCode& word(std::uint32_t value);
    MipsCode& delay_slot(bool nop);
    MipsCode& branch(std::uint32_t word, const std::string& label);
    void resolve_pending();

    // Byte position of each branch waiting for a label, with the label.
    std::map<std::uint32_t, std::string> pending;
    // Byte position of each label defined.
    std::map<std::string, std::uint32_t> labels;
};

}  // namespace kelmora
