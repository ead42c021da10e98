#pragma once

// Routines of the game that the interpreter serves itself instead of running
// their code, recognised by the program counter before a fetch (all 32 bits
// compared): the BIOS call vectors, a few driver routines that need no work
// here, the driver's file loader and its transfer of sample data into sound
// RAM. A served hook sets v0 to its result and returns to ra.

#include <array>
#include <cstdint>

namespace sound {

enum class HookEffect : uint8_t {
    ReturnZero,          // nothing; result 0
    ReturnOne,           // nothing; result 1
    FileRequest,         // load part of the sound archive into RAM; result a3
    SetTransferAddress,  // xfer_addr = a0; result a0
    TransferToSoundRam,  // copy a1 bytes of RAM from a0 into sound RAM; result a1
};

struct DriverHook {
    uint32_t address;
    HookEffect effect;
};

inline constexpr DriverHook DRIVER_HOOKS[] = {
    {0x000000A0, HookEffect::ReturnZero},  // BIOS call vectors; the function number
    {0x000000B0, HookEffect::ReturnZero},  // in t1 is not examined
    {0x000000C0, HookEffect::ReturnZero},
    {0x80083EE4, HookEffect::ReturnZero},
    {0x80083F04, HookEffect::FileRequest},
    {0x8009A830, HookEffect::SetTransferAddress},
    {0x8009A86C, HookEffect::ReturnZero},
    {0x8009A8A0, HookEffect::TransferToSoundRam},
    {0x8009A92C, HookEffect::ReturnOne},
    {0x8009A9D4, HookEffect::ReturnZero},
};

// The only name the file loader serves.
inline constexpr char SOUND_ARCHIVE_REQUEST_NAME[] = "data\\sound.bin";

namespace detail {

inline constexpr uint32_t HOOK_FILTER_SLOTS = 1024;

constexpr uint32_t hook_filter_slot(uint32_t address) { return (address >> 2) & (HOOK_FILTER_SLOTS - 1); }

// A quick test that rules out almost every address that is not a hook.
inline constexpr std::array<bool, HOOK_FILTER_SLOTS> HOOK_FILTER = [] {
    std::array<bool, HOOK_FILTER_SLOTS> filter{};
    for (const DriverHook& hook : DRIVER_HOOKS) filter[hook_filter_slot(hook.address)] = true;
    return filter;
}();

}  // namespace detail

// The hook at the address, or null.
inline const DriverHook* find_hook(uint32_t address) {
    if (!detail::HOOK_FILTER[detail::hook_filter_slot(address)]) return nullptr;
    for (const DriverHook& hook : DRIVER_HOOKS)
        if (hook.address == address) return &hook;
    return nullptr;
}

// Does the hook's effect on the interpreter state and returns its result.
uint32_t serve_hook(const DriverHook& hook);

}  // namespace sound
