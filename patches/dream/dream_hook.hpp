#pragma once

#include <cstdint>
#include <optional>

#include "gamefiles/mips_code.hpp"
#include "gamefiles/psx_exe_file.hpp"

namespace kelmora {

// The hook that brings the player back to the village from a dream: the
// main executable's handler of script opcode 0x53 (the script warp) is
// replaced by `dream_hook`, which runs the stock handler and then, when
// the player is in a map of dream i and the warp leads to dream i's stock
// exit map, sends the warp to the square below the dream's door in the
// village and clears bit 2 of the flag word at 0x801F0060.

// The FNV-1a-64 digests of two stock code ranges that the hook relies on:
// the choice handler (file bytes 0x1FB34 to 0x1FBFB) and a routine of the
// choice code (file bytes 0x32B00 to 0x32B67). Not known to the project:
// a build holds them only in its game data folder.
struct DreamHookDigests {
    std::optional<std::uint64_t> choiceHandler;
    std::optional<std::uint64_t> choiceRoutine;
};

// The digests of the two ranges in the executable's bytes; a file too short
// for them fails with the read error of ByteArray.
DreamHookDigests dream_hook_code_digests(const ByteArray& executable);

// Checks, in order, that the executable holds what the hook relies on: the
// load address 0x80020000, the stock movement handlers of opcodes 0x10 and
// 0x11 in the handler table and in the code, the stock choice handler of
// opcode 0x44 with the two digests, and the stock script-warp handler with
// the four words that store the warp destination. Throws
// RandomizerException "Dream mode: ..." at the first difference, or an
// error saying that the build lacks a digest when it is not known.
void check_dream_hook_executable(const ByteArray& executable, const DreamHookDigests& digests);

// The hook's code, from the dream tables.
MipsCode build_dream_hook();

// Checks the executable, adds the hook in front of its code area and points
// the handler of opcode 0x53 at it. Nothing changes when a check fails.
void install_dream_hook(PsxExeFile& executable, const DreamHookDigests& digests);

}  // namespace kelmora
