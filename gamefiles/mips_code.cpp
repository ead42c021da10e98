/*
 * Encodes MIPS R3000 instructions straight into the bytes MipsCode inherits from ByteArray. Each
 * emitter packs its fields with immediate (opcode, rs, rt, 16-bit immediate) or registers (opcode
 * 0, rs, rt, rd, funct) and appends one word; loads and jumps may add a delay-slot nop. A branch
 * is appended with a zero offset and its byte position entered in pending. resolve_pending runs
 * after every branch and every label, patches each entry whose label now exists, and removes it.
 * Pseudo-instructions are built from the primitives, using $t9 as scratch.
 */
#include "gamefiles/mips_code.hpp"

#include "base/randomizer_exception.hpp"
#include "gamefiles/mips_registers.hpp"

namespace kelmora {

namespace {

constexpr std::uint32_t OP_LUI = 0x3C000000;
constexpr std::uint32_t OP_ADDIU = 0x24000000;
constexpr std::uint32_t OP_SLTI = 0x28000000;
constexpr std::uint32_t OP_LW = 0x8C000000;
constexpr std::uint32_t OP_LH = 0x84000000;
constexpr std::uint32_t OP_LB = 0x80000000;
constexpr std::uint32_t OP_SW = 0xAC000000;
constexpr std::uint32_t OP_SH = 0xA4000000;
constexpr std::uint32_t OP_SB = 0xA0000000;
constexpr std::uint32_t OP_J = 0x08000000;
constexpr std::uint32_t OP_JAL = 0x0C000000;
constexpr std::uint32_t OP_BEQ = 0x10000000;
constexpr std::uint32_t OP_BNE = 0x14000000;
// bgez shares opcode 1 with other branches and is told apart by rt = 1, which this constant
// already holds; callers pass rt 0.
constexpr std::uint32_t OP_BGEZ = 0x04010000;

constexpr std::uint32_t FUNCT_JR = 0x08;
constexpr std::uint32_t FUNCT_MFLO = 0x12;
constexpr std::uint32_t FUNCT_MULT = 0x18;
constexpr std::uint32_t FUNCT_MULTU = 0x19;
constexpr std::uint32_t FUNCT_ADD = 0x20;
constexpr std::uint32_t FUNCT_ADDU = 0x21;
constexpr std::uint32_t FUNCT_AND = 0x24;
constexpr std::uint32_t FUNCT_SLT = 0x2A;

// Keeps address bits 2 to 25; higher bits of the target are dropped.
constexpr std::uint32_t JUMP_TARGET_MASK = 0xFFFFFF;

// The immediate is cut to 16 bits, so -4 passed as 0xFFFFFFFC encodes as 0xFFFC.
constexpr std::uint32_t immediate(std::uint32_t opcode, std::uint32_t rs, std::uint32_t rt, std::uint32_t imm) {
    return opcode | rs << 21 | rt << 16 | (imm & 0xFFFF);
}

// R-type words leave the opcode bits zero; funct picks the operation.
constexpr std::uint32_t registers(std::uint32_t rs, std::uint32_t rt, std::uint32_t rd, std::uint32_t funct) {
    return rs << 21 | rt << 16 | rd << 11 | funct;
}

}  // namespace

MipsCode& MipsCode::word(std::uint32_t value) {
    add_long(value);
    return *this;
}

// Lets loads and jumps append their delay slot on request; with false nothing is added, and the
// next instruction emitted lands in the slot.
MipsCode& MipsCode::delay_slot(bool nop) { return nop ? this->nop() : *this; }

MipsCode& MipsCode::lui(std::uint32_t rt, std::uint32_t imm) { return word(immediate(OP_LUI, 0, rt, imm)); }

MipsCode& MipsCode::addiu(std::uint32_t rt, std::uint32_t rs, std::uint32_t imm) {
    return word(immediate(OP_ADDIU, rs, rt, imm));
}

MipsCode& MipsCode::slti(std::uint32_t rt, std::uint32_t rs, std::uint32_t imm) {
    return word(immediate(OP_SLTI, rs, rt, imm));
}

MipsCode& MipsCode::lw(std::uint32_t rt, std::uint32_t base, std::uint32_t offset, bool nop) {
    return word(immediate(OP_LW, base, rt, offset)).delay_slot(nop);
}

MipsCode& MipsCode::lh(std::uint32_t rt, std::uint32_t base, std::uint32_t offset, bool nop) {
    return word(immediate(OP_LH, base, rt, offset)).delay_slot(nop);
}

MipsCode& MipsCode::lb(std::uint32_t rt, std::uint32_t base, std::uint32_t offset, bool nop) {
    return word(immediate(OP_LB, base, rt, offset)).delay_slot(nop);
}

MipsCode& MipsCode::sw(std::uint32_t rt, std::uint32_t base, std::uint32_t offset) {
    return word(immediate(OP_SW, base, rt, offset));
}

MipsCode& MipsCode::sh(std::uint32_t rt, std::uint32_t base, std::uint32_t offset) {
    return word(immediate(OP_SH, base, rt, offset));
}

MipsCode& MipsCode::sb(std::uint32_t rt, std::uint32_t base, std::uint32_t offset) {
    return word(immediate(OP_SB, base, rt, offset));
}

MipsCode& MipsCode::add(std::uint32_t rd, std::uint32_t rs, std::uint32_t rt) {
    return word(registers(rs, rt, rd, FUNCT_ADD));
}

MipsCode& MipsCode::addu(std::uint32_t rd, std::uint32_t rs, std::uint32_t rt) {
    return word(registers(rs, rt, rd, FUNCT_ADDU));
}

MipsCode& MipsCode::and_(std::uint32_t rd, std::uint32_t rs, std::uint32_t rt) {
    return word(registers(rs, rt, rd, FUNCT_AND));
}

MipsCode& MipsCode::slt(std::uint32_t rd, std::uint32_t rs, std::uint32_t rt) {
    return word(registers(rs, rt, rd, FUNCT_SLT));
}

MipsCode& MipsCode::mult(std::uint32_t rs, std::uint32_t rt) { return word(registers(rs, rt, 0, FUNCT_MULT)); }

MipsCode& MipsCode::multu(std::uint32_t rs, std::uint32_t rt) { return word(registers(rs, rt, 0, FUNCT_MULTU)); }

MipsCode& MipsCode::mflo(std::uint32_t rd) { return word(registers(0, 0, rd, FUNCT_MFLO)); }

MipsCode& MipsCode::jr(std::uint32_t rs, bool nop) { return word(registers(rs, 0, 0, FUNCT_JR)).delay_slot(nop); }

MipsCode& MipsCode::j(std::uint32_t address, bool nop) {
    return word(OP_J | (address >> 2 & JUMP_TARGET_MASK)).delay_slot(nop);
}

MipsCode& MipsCode::jal(std::uint32_t address, bool nop) {
    return word(OP_JAL | (address >> 2 & JUMP_TARGET_MASK)).delay_slot(nop);
}

MipsCode& MipsCode::nop() { return word(0); }

MipsCode& MipsCode::li(std::uint32_t rt, std::uint32_t value) {
    // addiu sign-extends the low half, so the upper half absorbs its sign.
    const std::uint32_t low = value & 0xFFFF;
    // Example: 0x12348000 has bit 15 of its low half set, so high becomes 0x1235; lui gives
    // 0x12350000 and addiu adds -0x8000, yielding 0x12348000.
    const std::uint32_t high = ((value >> 16) + (low >> 15)) & 0xFFFF;
    // High is zero for 0 to 0x7FFF and, through the wrap of 0xFFFF + 1, for 0xFFFF8000 and up, so
    // small negatives take a single addiu.
    if (high == 0) return addiu(rt, mips::zero, low);
    return lui(rt, high).addiu(rt, rt, low);
}

MipsCode& MipsCode::move(std::uint32_t rd, std::uint32_t rs) { return add(rd, rs, mips::zero); }

MipsCode& MipsCode::clear(std::uint32_t rd) { return and_(rd, rd, mips::zero); }

MipsCode& MipsCode::mul(std::uint32_t rd, std::uint32_t rs, std::uint32_t rt) { return mult(rs, rt).mflo(rd); }

MipsCode& MipsCode::mul_imm(std::uint32_t rd, std::uint32_t rs, std::uint32_t multiplier) {
    // addiu would sign-extend a multiplier with bit 15 set, so lui 1 supplies the 0x10000 that
    // cancels it: 0x9000 gives 0x10000 - 0x7000 = 0x9000.
    if (multiplier & 0x8000) {
        lui(mips::t9, 1).addiu(mips::t9, mips::t9, multiplier);
    } else {
        addiu(mips::t9, mips::zero, multiplier);
    }
    return mult(rs, mips::t9).mflo(rd);
}

MipsCode& MipsCode::branch(std::uint32_t word, const std::string& label) {
    // Keyed by the branch word's own position, taken before appending; resolving at once handles
    // backward branches to labels already defined.
    pending[static_cast<std::uint32_t>(size())] = label;
    add_long(word);
    resolve_pending();
    // The delay-slot nop is appended after resolving; the fix-up touches only the branch word.
    return nop();
}

MipsCode& MipsCode::beq(std::uint32_t rs, std::uint32_t rt, const std::string& label) {
    return branch(immediate(OP_BEQ, rs, rt, 0), label);
}

MipsCode& MipsCode::bne(std::uint32_t rs, std::uint32_t rt, const std::string& label) {
    return branch(immediate(OP_BNE, rs, rt, 0), label);
}

MipsCode& MipsCode::bgez(std::uint32_t rs, const std::string& label) {
    return branch(immediate(OP_BGEZ, rs, 0, 0), label);
}

// Unconditional: $zero is never below zero.
MipsCode& MipsCode::b(const std::string& label) { return bgez(mips::zero, label); }

MipsCode& MipsCode::beq_imm(std::uint32_t rs, std::uint32_t value, const std::string& label) {
    return li(mips::t9, value).beq(rs, mips::t9, label);
}

MipsCode& MipsCode::bne_imm(std::uint32_t rs, std::uint32_t value, const std::string& label) {
    return li(mips::t9, value).bne(rs, mips::t9, label);
}

MipsCode& MipsCode::blt(std::uint32_t rs, std::uint32_t rt, const std::string& label) {
    // $t9 = rs < rt, and the branch is taken when it is set; bge branches when it is clear, and
    // bgt and ble swap the operands of slt.
    return slt(mips::t9, rs, rt).bne(mips::t9, mips::zero, label);
}

MipsCode& MipsCode::bge(std::uint32_t rs, std::uint32_t rt, const std::string& label) {
    return slt(mips::t9, rs, rt).beq(mips::t9, mips::zero, label);
}

MipsCode& MipsCode::bgt(std::uint32_t rs, std::uint32_t rt, const std::string& label) {
    return slt(mips::t9, rt, rs).bne(mips::t9, mips::zero, label);
}

MipsCode& MipsCode::ble(std::uint32_t rs, std::uint32_t rt, const std::string& label) {
    return slt(mips::t9, rt, rs).beq(mips::t9, mips::zero, label);
}

MipsCode& MipsCode::blt_imm(std::uint32_t rs, std::uint32_t value, const std::string& label) {
    // slti takes the value's low 16 bits sign-extended, so 0x8000 compares as -32768.
    return slti(mips::t9, rs, value).bne(mips::t9, mips::zero, label);
}

MipsCode& MipsCode::bge_imm(std::uint32_t rs, std::uint32_t value, const std::string& label) {
    return li(mips::t9, value).bge(rs, mips::t9, label);
}

MipsCode& MipsCode::bgt_imm(std::uint32_t rs, std::uint32_t value, const std::string& label) {
    return li(mips::t9, value).bgt(rs, mips::t9, label);
}

MipsCode& MipsCode::ble_imm(std::uint32_t rs, std::uint32_t value, const std::string& label) {
    return li(mips::t9, value).ble(rs, mips::t9, label);
}

MipsCode& MipsCode::label(const std::string& name) {
    // Redefining a name moves it for branches still pending and for later ones; branches already
    // patched keep the old position.
    labels[name] = static_cast<std::uint32_t>(size());
    resolve_pending();
    return *this;
}

void MipsCode::resolve_pending() {
    for (auto it = pending.begin(); it != pending.end();) {
        const auto target = labels.find(it->second);
        if (target == labels.end()) {
            ++it;
            continue;
        }
        // Distance in words from the delay slot: a branch at byte 8 to a label at 20 gives (20 - 8
        // - 4) / 4 = 2, and a branch at 24 to a label at 4 gives -6.
        const std::int64_t distance = (std::int64_t{target->second} - it->first - 4) / 4;
        set_word(it->first, static_cast<std::uint32_t>(distance));
        // erase returns the next entry, which keeps the walk valid while entries are removed.
        it = pending.erase(it);
    }
}

const ByteArray& MipsCode::finish() const {
    // Only a branch whose label never appeared is left here.
    if (!pending.empty()) throw RandomizerException("Unresolved labels are remaining in code");
    return *this;
}

}  // namespace kelmora
