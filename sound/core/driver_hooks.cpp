#include "core/driver_hooks.hpp"

#include "core/interpreter.hpp"
#include "core/interpreter_faults.hpp"
#include "core/interpreter_memory.hpp"
#include "core/spu.hpp"

#include <cstdlib>
#include <ostream>
#include <string>

namespace sound {

namespace {

constexpr int FILE_NAME_MAX = 63;

// The last `span` iterations of a byte loop of `count` iterations over a
// destination of `span` bytes: earlier ones are all overwritten by later
// ones, so a guest-supplied count costs at most `span` steps.
uint32_t first_effective_byte(uint32_t count, uint32_t span) { return count > span ? count - span : 0; }

// The file name at the address, read through the memory map up to a zero
// byte, an address outside every region or 63 characters.
std::string read_file_name(uint32_t address) {
    std::string name;
    for (uint32_t a = address; name.size() < FILE_NAME_MAX; ++a) {
        if (memory_region(a) == MemoryRegion::None) break;
        const char c = static_cast<char>(load8(a));
        if (c == '\0') break;
        name.push_back(c);
    }
    return name;
}

// a0 name, a1 destination (always taken as RAM), a2 offset in the file, a3
// byte count; bytes past the end of the archive read as 0.
uint32_t serve_file_request() {
    const uint32_t destination = cpu.R[REG_A1];
    const uint32_t offset = cpu.R[REG_A2];
    const uint32_t count = cpu.R[REG_A3];
    const std::string name = read_file_name(cpu.R[REG_A0]);
    if (name != SOUND_ARCHIVE_REQUEST_NAME)
        raise_fault(FAULT_FILE_REQUEST, fault_text("load_file %s not served\n", name.c_str()));
    if (std::getenv("TUNERUN_TRACE") && g_fault_stream) {
        *g_fault_stream << fault_text("load_file sound.bin %u +%u -> %08x\n", offset, count, destination);
        g_fault_stream->flush();
    }
    for (uint32_t i = first_effective_byte(count, RAM_BYTES); i < count; ++i) {
        const uint32_t source = offset + i;
        ram[(destination + i) & RAM_MASK] = source < g_sound.size() ? g_sound[source] : 0;
    }
    return count;
}

// a0 source in RAM, a1 byte count; straight into sound RAM, with no register
// write and no chip event.
uint32_t serve_transfer() {
    const uint32_t source = cpu.R[REG_A0];
    const uint32_t count = cpu.R[REG_A1];
    uint8_t* sound_ram = spu_get_ram();
    for (uint32_t i = first_effective_byte(count, SPU_RAM_BYTES); i < count; ++i)
        sound_ram[(xfer_addr + i) & (SPU_RAM_BYTES - 1)] = ram[(source + i) & RAM_MASK];
    xfer_addr += count;
    return count;
}

}  // namespace

uint32_t serve_hook(const DriverHook& hook) {
    switch (hook.effect) {
    case HookEffect::ReturnZero:
        return 0;
    case HookEffect::ReturnOne:
        return 1;
    case HookEffect::FileRequest:
        return serve_file_request();
    case HookEffect::SetTransferAddress:
        xfer_addr = cpu.R[REG_A0];
        return xfer_addr;
    case HookEffect::TransferToSoundRam:
        return serve_transfer();
    }
    return 0;
}

}  // namespace sound
