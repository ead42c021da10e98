/*
 * Checks that install_dream_hook writes the built hook into the executable's code area and points
 * the warp handler's dispatch entry at it, and that each guard the installer runs rejects one
 * changed stock byte without altering anything. Each test starts from the fixture's stock
 * executable and from digests computed on that same file, so the digest checks pass unless a test
 * alters a hashed range. After a failed install the tests expect the executable's bytes and its
 * code area to be unchanged. The last test ties label positions in the built hook to the
 * instruction counts of its assembler source.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gamefiles/psx_exe_file.hpp"
#include "patches/dream/dream_hook.hpp"
#include "support/changed_bytes.hpp"
#include "support/game_file_fixture.hpp"
#include "support/randomizer_error.hpp"

namespace kelmora {
namespace {

// The long for opcode 0x53 in the table at 507924, four bytes per opcode, which the mutations
// below also address for opcodes 0x10, 0x11 and 0x44: 507924 + 4 × 0x53 = 508256.
constexpr std::uint32_t WARP_HANDLER_ENTRY = 507924 + 4 * 0x53;

// The fixture's executable, which holds the stock code that the hook checks,
// and the digests of its two ranges (the fixture's, not the game's).
PsxExeFile stock_executable() { return PsxExeFile(BinaryFile(testing::stock_fixture_game_files().mainExecutable)); }
DreamHookDigests fixture_digests() { return dream_hook_code_digests(testing::stock_fixture_game_files().mainExecutable); }

TEST(DreamHook, TheHookReplacesTheScriptWarpHandler) {
    PsxExeFile executable = stock_executable();
    const ByteArray stock = executable;
    install_dream_hook(executable, fixture_digests());

    const ByteArray hook = build_dream_hook().finish();
    EXPECT_EQ(hook.size(), 307u * 4);
    // The hook fills the start of the code area, and the expected entry value places that area
    // just below the load address.
    EXPECT_EQ(executable.code_area.slice(0, static_cast<std::uint32_t>(hook.size())), hook);
    EXPECT_EQ(executable.get_long(WARP_HANDLER_ENTRY),
              executable.load_address - static_cast<std::uint32_t>(executable.code_area.size()));
    // Only the redirected entry may differ in the executable's own bytes, so the 1228 hook bytes
    // held in code_area are outside this comparison. At least one byte must change, because a
    // second install rejects the new entry as a mismatch.
    const std::size_t changed = testing::changed_bytes(stock, executable);
    EXPECT_LE(changed, 4u);
    EXPECT_GE(changed, 1u);

    // A second run finds the handler redirected.
    const ByteArray once = executable;
    const std::size_t code_area = executable.code_area.size();
    // The installer rejects its own redirect, so a second install fails instead of chaining the
    // hook onto itself.
    EXPECT_EQ(randomizer_error([&] { install_dream_hook(executable, fixture_digests()); }),
              "Dream mode: script-warp handler mismatch");
    EXPECT_EQ(static_cast<const ByteArray&>(executable), once);
    // The code area keeps its size, so the failed run appended nothing.
    EXPECT_EQ(executable.code_area.size(), code_area);
}

// One change to the stock executable, the error it must raise, and a label for failure output; an
// empty message means the install must succeed.
struct Mutation {
    const char* what;
    std::function<void(ByteArray&)> change;
    const char* message;
};

TEST(DreamHook, SingleChangesOfTheStockExecutable) {
    // XOR with 0x40 flips one bit of one byte, which is enough to break the digest of any range
    // that holds it.
    const auto flip = [](std::uint32_t offset) { return [offset](ByteArray& e) { e[offset] ^= 0x40; }; };
    // The flips probe both ends of each hashed range and the byte just past it. The choice handler
    // spans 0x1FB34 to 0x1FBFB (200 bytes) and the choice routine 0x32B00 to 0x32B67 (104 bytes);
    // a flip just after either range still installs.
    const std::vector<Mutation> mutations{
        {"another load address", [](ByteArray& e) { e.set_long(24, 0x80010000); },
         "Dream mode: incompatible executable load mapping"},
        {"opcode 0x10 redirected", [](ByteArray& e) { e.set_long(507924 + 4 * 0x10, 0x8003E0F8); },
         "Dream mode: native movement dispatch changed"},
        {"opcode 0x11 redirected", [](ByteArray& e) { e.set_long(507924 + 4 * 0x11, 0x8003E0F4); },
         "Dream mode: native movement dispatch changed"},
        {"first movement word", flip(125172), "Dream mode: native movement handlers changed"},
        {"last movement word", flip(125232 + 3), "Dream mode: native movement handlers changed"},
        {"opcode 0x44 redirected", [](ByteArray& e) { e.set_long(507924 + 4 * 0x44, 0); },
         "Dream mode: native choice dispatch changed"},
        {"first byte of the choice handler", flip(0x1FB34), "Dream mode: native choice ABI changed"},
        {"last byte of the choice handler", flip(0x1FBFB), "Dream mode: native choice ABI changed"},
        {"the byte after the choice handler", flip(0x1FBFC), ""},
        {"first byte of the choice routine", flip(0x32B00), "Dream mode: native choice ABI changed"},
        {"last byte of the choice routine", flip(0x32B67), "Dream mode: native choice ABI changed"},
        {"the byte after the choice routine", flip(0x32B68), ""},
        {"opcode 0x53 redirected", [](ByteArray& e) { e.set_long(WARP_HANDLER_ENTRY, 0x80010000); },
         "Dream mode: script-warp handler mismatch"},
        {"the store of the destination map", flip(130684), "Dream mode: script-warp destination layout changed"},
        {"the store of its third word", flip(130896 + 2), "Dream mode: script-warp destination layout changed"},
    };
    // Each mutation starts from a fresh stock executable, so an earlier change cannot hide a later
    // check.
    for (const Mutation& mutation : mutations) {
        PsxExeFile executable = stock_executable();
        mutation.change(executable);
        const ByteArray before = executable;
        const std::string message = randomizer_error([&] { install_dream_hook(executable, fixture_digests()); });
        EXPECT_EQ(message, mutation.message) << mutation.what;
        // A passing install has written the hook, so the untouched-state checks apply only to
        // failures.
        if (message.empty()) continue;
        EXPECT_EQ(static_cast<const ByteArray&>(executable), before) << mutation.what;
        // After a failure the code area is still the stock block of CODE_AREA_BLOCK zero bytes.
        EXPECT_EQ(executable.code_area, ByteArray(PsxExeFile::CODE_AREA_BLOCK, 0)) << mutation.what;
    }
}

TEST(DreamHook, ABuildWithoutTheDigestsStopsSayingSo) {
    const std::string lacks_handler =
        "This build lacks the digest of the stock choice handler (choice_handler_digest.txt of its game data "
        "folder), which the dream dungeon needs";
    const std::string lacks_routine =
        "This build lacks the digest of the stock choice routine (choice_routine_digest.txt of its game data "
        "folder), which the dream dungeon needs";
    PsxExeFile executable = stock_executable();
    // With no digests at all the handler's is reported first; with only the handler's digest, the
    // routine's is reported.
    EXPECT_EQ(randomizer_error([&] { install_dream_hook(executable, {}); }), lacks_handler);
    EXPECT_EQ(randomizer_error([&] { install_dream_hook(executable, {fixture_digests().choiceHandler, {}}); }),
              lacks_routine);
    // The checks before the digests come first.
    executable.set_long(24, 0);
    // A changed long at offset 24 fails the load mapping check even with no digests given, so that
    // check runs before the digest checks.
    EXPECT_EQ(randomizer_error([&] { install_dream_hook(executable, {}); }),
              "Dream mode: incompatible executable load mapping");
}

// Label positions (in instructions) and the instruction there.
TEST(DreamHook, LabelsAndTheirFirstInstructions) {
    const ByteArray hook = build_dream_hook().finish();
    const auto word = [&](std::uint32_t instruction) { return hook.get_long(4 * instruction); };
    // Prologue: addiu $sp, $sp, -24; sw $ra, 20($sp); jal 0x8003F630.
    EXPECT_EQ(word(0), 0x27BDFFE8u);
    EXPECT_EQ(word(1), 0xAFBF0014u);
    // 0x8003F630 masked to 28 bits is 0x3F630, which shifted right by two is 0xFD8C, under jal's
    // opcode bits 0x0C000000.
    EXPECT_EQ(word(2), 0x0C00FD8Cu);
    // The dreams' exit tests: addiu $t9, $zero, <exit map>.
    const std::vector<std::uint32_t> exits{179, 196, 240, 229, 147, 270, 393, 366};
    // Exit tests start at 165 = 5 prologue + 8 load words + 50 maps × 3 + 2 fall-through words,
    // and each takes five instructions.
    for (std::uint32_t i = 0; i < 8; ++i) EXPECT_EQ(word(165 + 5 * i), 0x24190000u | exits[i]) << i;
    // The returns: addiu $t2, $zero, 241, then lui $t2 with the door's x.
    const std::vector<std::uint32_t> door_x{5, 15, 12, 46, 5, 47, 26, 20};
    for (std::uint32_t i = 0; i < 8; ++i) {
        // Return blocks start at 205 = 165 + 8 × 5 and take 11 words each; the third word is the
        // lui, so x 5 gives 5 × 24 + 12 = 132.
        EXPECT_EQ(word(205 + 11 * i), 0x240A00F1u) << i;
        EXPECT_EQ(word(205 + 11 * i + 2), 0x3C0A0000u | (door_x[i] * 24 + 12)) << i;
    }
    // 205 + 8 × 11 = 293 is the unlock label, and done follows its seven instructions at 300.
    EXPECT_EQ(word(293), 0x3C09801Fu);  // unlock: lui $t1, 0x801F
    EXPECT_EQ(word(300), 0x8FA20010u);  // done: lw $v0, 16($sp)
    // Instruction 306, the last, is the nop in the delay slot of jr $ra.
    EXPECT_EQ(word(306), 0u);
}

}  // namespace
}  // namespace kelmora
