/*
 * Plain constants in field order, 0 to 31, matching the 5-bit register fields that MipsCode shifts
 * into place.
 */
#pragma once

#include <cstdint>

// MIPS register numbers under their usual names, for MipsCode operands.
namespace kelmora::mips {

// Reads as 0 and ignores writes in hardware, which MipsCode relies on for move, clear, li of small
// values and the always-taken b.
inline constexpr std::uint32_t zero = 0;
inline constexpr std::uint32_t at = 1;
inline constexpr std::uint32_t v0 = 2;
inline constexpr std::uint32_t v1 = 3;
inline constexpr std::uint32_t a0 = 4;
inline constexpr std::uint32_t a1 = 5;
inline constexpr std::uint32_t a2 = 6;
inline constexpr std::uint32_t a3 = 7;
inline constexpr std::uint32_t t0 = 8;
inline constexpr std::uint32_t t1 = 9;
inline constexpr std::uint32_t t2 = 10;
inline constexpr std::uint32_t t3 = 11;
inline constexpr std::uint32_t t4 = 12;
inline constexpr std::uint32_t t5 = 13;
inline constexpr std::uint32_t t6 = 14;
inline constexpr std::uint32_t t7 = 15;
inline constexpr std::uint32_t s0 = 16;
inline constexpr std::uint32_t s1 = 17;
inline constexpr std::uint32_t s2 = 18;
inline constexpr std::uint32_t s3 = 19;
inline constexpr std::uint32_t s4 = 20;
inline constexpr std::uint32_t s5 = 21;
inline constexpr std::uint32_t s6 = 22;
inline constexpr std::uint32_t s7 = 23;
inline constexpr std::uint32_t t8 = 24;
// The scratch register of MipsCode's pseudo-instructions; a value kept here is lost across mul_imm
// and the immediate and compare branches.
inline constexpr std::uint32_t t9 = 25;
inline constexpr std::uint32_t k0 = 26;
inline constexpr std::uint32_t k1 = 27;
inline constexpr std::uint32_t gp = 28;
inline constexpr std::uint32_t sp = 29;
inline constexpr std::uint32_t fp = 30;
// jal writes its return address here, and jr ra returns.
inline constexpr std::uint32_t ra = 31;

}  // namespace kelmora::mips
