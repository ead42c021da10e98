#include "patches/dream/dream_hook.hpp"

#include <array>
#include <string>

#include "base/fnv1a_64.hpp"
#include "base/randomizer_exception.hpp"
#include "gamefiles/mips_registers.hpp"
#include "patches/dream/dream_dungeon_tables.hpp"
#include "patches/dream/dream_village_checks.hpp"
#include "patches/optional_game_data.hpp"

namespace kelmora {

namespace {

using namespace mips;

constexpr std::uint32_t REQUIRED_LOAD_ADDRESS = 0x80020000;

// The game's table of script opcode handlers: the entry of opcode n.
constexpr std::uint32_t handler_entry(std::uint32_t opcode) { return 507924 + 4 * opcode; }
constexpr std::uint32_t MOVEMENT_SET_OPCODE = 0x10;
constexpr std::uint32_t MOVEMENT_CLEAR_OPCODE = 0x11;
constexpr std::uint32_t CHOICE_OPCODE = 0x44;
constexpr std::uint32_t SCRIPT_WARP_OPCODE = 0x53;

// Stock handlers.
constexpr std::uint32_t MOVEMENT_SET_HANDLER = 0x8003E0F4;
constexpr std::uint32_t MOVEMENT_CLEAR_HANDLER = 0x8003E114;
constexpr std::uint32_t CHOICE_HANDLER = 0x8003F334;
constexpr std::uint32_t SCRIPT_WARP_HANDLER = 0x8003F630;

// The two movement handlers, from file offset 125172 (RAM 0x8003E0F4).
constexpr std::uint32_t MOVEMENT_HANDLERS_OFFSET = 125172;
constexpr std::array<std::uint32_t, 16> MOVEMENT_HANDLER_WORDS{
    0x3C02801F,  // lui $v0, 0x801F
    0x8C420060,  // lw $v0, 0x60($v0)
    0x00000000,  // nop
    0x34420004,  // ori $v0, $v0, 4
    0x3C01801F,  // lui $at, 0x801F
    0xAC220060,  // sw $v0, 0x60($at)
    0x03E00008,  // jr $ra
    0x24020001,  // addiu $v0, $zero, 1
    0x3C02801F,  // lui $v0, 0x801F
    0x8C420060,  // lw $v0, 0x60($v0)
    0x2403FFFB,  // addiu $v1, $zero, -5
    0x00431024,  // and $v0, $v0, $v1
    0x3C01801F,  // lui $at, 0x801F
    0xAC220060,  // sw $v0, 0x60($at)
    0x03E00008,  // jr $ra
    0x24020001,  // addiu $v0, $zero, 1
};

// The digested ranges: first and last file offset.
constexpr std::uint32_t CHOICE_HANDLER_FIRST = 0x1FB34;
constexpr std::uint32_t CHOICE_HANDLER_LAST = 0x1FBFB;
constexpr std::uint32_t CHOICE_ROUTINE_FIRST = 0x32B00;
constexpr std::uint32_t CHOICE_ROUTINE_LAST = 0x32B67;

// Words of the stock script-warp handler that store the warp destination.
struct StockWord {
    std::uint32_t offset;
    std::uint32_t word;
};
constexpr std::array<StockWord, 4> WARP_DESTINATION_STORES{{
    {130684, 0xAC2711FC},  // sw $a3, 0x11FC($at)
    {130880, 0xAC321208},  // sw $s2, 0x1208($at)
    {130888, 0xAC30120C},  // sw $s0, 0x120C($at)
    {130896, 0xAC311210},  // sw $s1, 0x1210($at)
}};

// Game RAM that the hook uses.
constexpr std::uint32_t CURRENT_MAP = 0x801F5358;
constexpr std::uint32_t WARP_DESTINATION = 0x801F11FC;  // the map, then x at +12, y at +16, a word at +20
constexpr std::uint32_t WARP_X = 12;
constexpr std::uint32_t WARP_Y = 16;
constexpr std::uint32_t WARP_THIRD = 20;
constexpr std::uint32_t MOVEMENT_FLAGS = 0x801F0060;
constexpr std::uint32_t CLEAR_MOVEMENT_BIT = static_cast<std::uint32_t>(-5);

// The hook's frame: the stock handler's result and the return address.
constexpr std::uint32_t FRAME_SIZE = 24;
constexpr std::uint32_t SAVED_RESULT = 16;
constexpr std::uint32_t SAVED_RA = 20;

[[noreturn]] void fail(const std::string& text) { throw RandomizerException("Dream mode: " + text); }

std::uint64_t range_digest(const ByteArray& executable, std::uint32_t first, std::uint32_t last) {
    const ByteArray bytes = executable.slice(first, last + 1);
    return fnv1a_64(bytes.data(), bytes.size());
}

std::uint64_t known_digest(const std::optional<std::uint64_t>& digest, std::string_view what, std::string_view file) {
    if (!digest) throw RandomizerException(missing_game_data_message(what, file, "the dream dungeon"));
    return *digest;
}

std::string dream_label(const char* kind, std::size_t dream) { return kind + std::to_string(dream); }

}  // namespace

DreamHookDigests dream_hook_code_digests(const ByteArray& executable) {
    return {range_digest(executable, CHOICE_HANDLER_FIRST, CHOICE_HANDLER_LAST),
            range_digest(executable, CHOICE_ROUTINE_FIRST, CHOICE_ROUTINE_LAST)};
}

void check_dream_hook_executable(const ByteArray& executable, const DreamHookDigests& digests) {
    if (executable.get_long(PsxExeFile::LOAD_ADDRESS_OFFSET) != REQUIRED_LOAD_ADDRESS) {
        fail("incompatible executable load mapping");
    }
    if (executable.get_long(handler_entry(MOVEMENT_SET_OPCODE)) != MOVEMENT_SET_HANDLER ||
        executable.get_long(handler_entry(MOVEMENT_CLEAR_OPCODE)) != MOVEMENT_CLEAR_HANDLER) {
        fail("native movement dispatch changed");
    }
    for (std::uint32_t i = 0; i < MOVEMENT_HANDLER_WORDS.size(); ++i) {
        if (executable.get_long(MOVEMENT_HANDLERS_OFFSET + 4 * i) != MOVEMENT_HANDLER_WORDS[i]) {
            fail("native movement handlers changed");
        }
    }
    if (executable.get_long(handler_entry(CHOICE_OPCODE)) != CHOICE_HANDLER) fail("native choice dispatch changed");
    const std::uint64_t handler =
        known_digest(digests.choiceHandler, "digest of the stock choice handler", CHOICE_HANDLER_DIGEST_DATA_FILE);
    if (range_digest(executable, CHOICE_HANDLER_FIRST, CHOICE_HANDLER_LAST) != handler) {
        fail("native choice ABI changed");
    }
    const std::uint64_t routine =
        known_digest(digests.choiceRoutine, "digest of the stock choice routine", CHOICE_ROUTINE_DIGEST_DATA_FILE);
    if (range_digest(executable, CHOICE_ROUTINE_FIRST, CHOICE_ROUTINE_LAST) != routine) {
        fail("native choice ABI changed");
    }
    if (executable.get_long(handler_entry(SCRIPT_WARP_OPCODE)) != SCRIPT_WARP_HANDLER) {
        fail("script-warp handler mismatch");
    }
    for (const StockWord& stock : WARP_DESTINATION_STORES) {
        if (executable.get_long(stock.offset) != stock.word) fail("script-warp destination layout changed");
    }
}

MipsCode build_dream_hook() {
    MipsCode code;
    // The stock handler first, with the hook's own arguments.
    code.addiu(sp, sp, -FRAME_SIZE).sw(ra, sp, SAVED_RA);
    code.jal(SCRIPT_WARP_HANDLER, true).sw(v0, sp, SAVED_RESULT);
    code.li(t0, CURRENT_MAP).lw(t0, t0, 0, true);
    code.li(t1, WARP_DESTINATION).lw(t2, t1, 0, true);

    // The dream whose list holds the current map.
    const auto lists = dream_map_lists();
    for (std::size_t dream = 0; dream < lists.size(); ++dream) {
        for (const std::uint32_t map : lists[dream]) code.beq_imm(t0, map, dream_label("dream", dream));
    }
    code.b("done");
    // Whether the warp leads to its exit.
    for (std::size_t dream = 0; dream < lists.size(); ++dream) {
        code.label(dream_label("dream", dream));
        for (const DreamExit& exit : dream_exit_maps()) {
            if (exit.dreamIndex == dream) code.beq_imm(t2, exit.exitMap, dream_label("return", dream));
        }
        code.b("done");
    }
    // Below the dream's door instead.
    const auto dreams = dream_dungeon_entries();
    for (std::size_t dream = 0; dream < dreams.size(); ++dream) {
        code.label(dream_label("return", dream));
        code.li(t2, INOA_MAP).sw(t2, t1, 0);
        code.li(t2, door_effect_x(dreams[dream].doorX) << 16).sw(t2, t1, WARP_X);
        code.li(t2, (dreams[dream].doorY * 16u + 24) << 16).sw(t2, t1, WARP_Y);
        code.sw(zero, t1, WARP_THIRD);
        code.b("unlock");
    }
    // Clears bit 2 of the movement flags, as the handler of opcode 0x11 does.
    code.label("unlock");
    code.li(t1, MOVEMENT_FLAGS).lw(t2, t1, 0, true);
    code.li(t3, CLEAR_MOVEMENT_BIT).and_(t2, t2, t3).sw(t2, t1, 0);

    code.label("done");
    code.lw(v0, sp, SAVED_RESULT, true).lw(ra, sp, SAVED_RA, true);
    code.addiu(sp, sp, FRAME_SIZE).jr(ra, true);
    return code;
}

void install_dream_hook(PsxExeFile& executable, const DreamHookDigests& digests) {
    check_dream_hook_executable(executable, digests);
    const MipsCode hook = build_dream_hook();
    const std::uint32_t address = executable.add_routine(hook.finish());
    executable.set_long(handler_entry(SCRIPT_WARP_OPCODE), address);
}

}  // namespace kelmora
