/*
 * Builds and installs handlers for event-script instructions in the main executable. A routine is
 * added to the executable's code, and the handler table entry of an instruction code is pointed at
 * the routine's RAM address.
 */
#include "patches/scripts/event_script_handlers.hpp"

#include "gamefiles/mips_code.hpp"
#include "gamefiles/mips_registers.hpp"

namespace kelmora {

ByteArray skip_instruction_handler(std::uint8_t length) {
    MipsCode code;
    // The li sits in the jump's delay slot, so it runs before control returns and $v0 holds the
    // length when the interpreter resumes.
    code.jr(mips::ra, false).li(mips::v0, length);
    return code.finish();
}

std::uint32_t install_event_script_handler(PsxExeFile& executable, std::uint8_t code, const ByteArray& routine) {
    const std::uint32_t address = executable.add_routine(routine);
    // Only the table entry changes. The entry's earlier handler is overwritten without being read.
    executable.set_long(event_script_handler_entry(code), address);
    return address;
}

}  // namespace kelmora
