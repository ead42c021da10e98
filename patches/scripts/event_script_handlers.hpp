#pragma once

#include <cstdint>

#include "gamefiles/byte_array.hpp"
#include "gamefiles/psx_exe_file.hpp"

namespace kelmora {

// The main executable's table of event-script instruction handlers: one
// little-endian u32 per instruction code (the first byte of an instruction
// in a map's script), holding the RAM address of the routine that performs
// it. The script interpreter calls the handler of each code it meets; the
// handler returns in $v0 the instruction's length, which the interpreter
// steps over.
inline constexpr std::uint32_t EVENT_SCRIPT_HANDLER_TABLE = 507924;  // RAM 0x8009B814

// Executable offset of the table entry of an instruction code.
constexpr std::uint32_t event_script_handler_entry(std::uint8_t code) {
    return EVENT_SCRIPT_HANDLER_TABLE + 4 * std::uint32_t{code};
}

// A handler that does nothing but step over `length` bytes: jr $ra with
// li $v0, length in its delay slot.
ByteArray skip_instruction_handler(std::uint8_t length);

// Puts the routine at the front of the executable's code area and points
// the entry of the code at it; returns the routine's RAM address.
std::uint32_t install_event_script_handler(PsxExeFile& executable, std::uint8_t code, const ByteArray& routine);

}  // namespace kelmora
