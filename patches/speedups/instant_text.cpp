#include "patches/speedups/instant_text.hpp"

#include <string>
#include <utility>

#include "base/fnv1a_64.hpp"
#include "base/randomizer_exception.hpp"
#include "gamefiles/mips_registers.hpp"
#include "patches/exe_file_offset.hpp"
#include "patches/optional_game_data.hpp"

namespace kelmora {

namespace {

using namespace mips;

// Game RAM that the routines read, as the upper half of an address and the
// offset from it.
constexpr uint32_t MAP_NUMBER_HIGH = 0x801F;       // the current map number
constexpr uint32_t MAP_NUMBER_OFFSET = 0x5358;     // at 0x801F5358
constexpr uint32_t DIALOGUE_HIGH = 0x8010;         // the dialogue's words
constexpr uint32_t DIALOGUE_STATE_OFFSET = 0x7460;     // state bits, at 0x80107460
constexpr uint32_t DIALOGUE_POSITION_OFFSET = 0x7478;  // text position, at 0x80107478
// The two text bytes just before the position (text at 0x80106B00).
constexpr uint32_t TEXT_BEFORE_POSITION_OFFSET = 0x6AFE;
constexpr uint32_t TEXT_LAST_BYTE_OFFSET = 0x6AFF;

// The map in which the dialogue routine runs as in the stock game.
constexpr uint32_t STOCK_DIALOGUE_MAP = 440;
// Text codes: '\' followed by 'T' or 'Y'.
constexpr uint32_t TEXT_CODE_ESCAPE = '\\';
constexpr uint32_t TEXT_CODE_T = 'T';
constexpr uint32_t TEXT_CODE_Y = 'Y';

// andi $v1, $v1, 4 and andi $v1, $v1, 0xC, which the assembler lacks.
constexpr uint32_t ANDI_V1_STATE_WAIT = 0x30630004;
constexpr uint32_t ANDI_V1_STATE_WAIT_OR_DONE = 0x3063000C;

// The dialogue routine's words where the routines return into it.
constexpr uint32_t DIALOGUE_DRAW_CONTINUES = 0x800470F0;
constexpr uint32_t DIALOGUE_ROUTINE_EXIT = 0x80047E94;
// The two instructions that are diverted.
constexpr uint32_t DIALOGUE_DRAW_BRANCH = 0x800470E8;
constexpr uint32_t DIALOGUE_ROUTINE_CALL = 0x80048084;

// The instant routine's frame: the saved arguments, the idle counter and the
// saved registers.
constexpr uint32_t FRAME_SIZE = 32;
constexpr uint32_t SAVED_A0 = 0;
constexpr uint32_t SAVED_A1 = 4;
constexpr uint32_t IDLE_COUNT = 8;
constexpr uint32_t SAVED_S2 = 16;
constexpr uint32_t SAVED_S1 = 20;
constexpr uint32_t SAVED_S0 = 24;
constexpr uint32_t SAVED_RA = 28;
// Steps without progress before the routine gives up, and steps at most.
constexpr uint32_t IDLE_STEPS = 4;
constexpr uint32_t MAX_STEPS = 2048;

constexpr uint32_t J = 0x08000000;
constexpr uint32_t JAL = 0x0C000000;
constexpr uint32_t jump_target(uint32_t address) { return (address >> 2) & 0x3FFFFFF; }

}  // namespace

uint64_t dialogue_routine_digest(const ByteArray& executable) {
    const uint32_t load_address = executable.get_long(PsxExeFile::LOAD_ADDRESS_OFFSET);
    const uint32_t first = DIALOGUE_ROUTINE_START - load_address + PsxExeFile::HEADER_SIZE;
    const uint32_t last = DIALOGUE_ROUTINE_LAST - load_address + PsxExeFile::HEADER_SIZE;
    const ByteArray routine = executable.slice(first, last + 1);
    return fnv1a_64(routine.data(), routine.size());
}

MipsCode build_instant_text_render_hook() {
    MipsCode code;
    code.bne(a1, zero, "render");
    // Map 440 never draws here.
    code.lui(v0, MAP_NUMBER_HIGH).lw(v1, v0, MAP_NUMBER_OFFSET, true);
    code.addiu(a0, zero, STOCK_DIALOGUE_MAP).beq(v1, a0, "exit");
    // Nor while the dialogue waits.
    code.lui(v0, DIALOGUE_HIGH).lw(v1, v0, DIALOGUE_STATE_OFFSET, true);
    code.add_long(ANDI_V1_STATE_WAIT);
    code.bne(v1, zero, "exit");
    // Nor right after the text codes '\' 'T'.
    code.lw(v1, v0, DIALOGUE_POSITION_OFFSET, true).slti(a0, v1, 2).bne(a0, zero, "render");
    code.addu(v0, v0, v1).lb(v1, v0, TEXT_BEFORE_POSITION_OFFSET, true);
    code.addiu(a0, zero, TEXT_CODE_ESCAPE).bne(v1, a0, "render");
    code.lb(v1, v0, TEXT_LAST_BYTE_OFFSET, true).addiu(a0, zero, TEXT_CODE_T).beq(v1, a0, "exit");
    // Back into the dialogue routine behind the diverted branch, or to its
    // exit, where that branch led.
    code.label("render").j(DIALOGUE_DRAW_CONTINUES, true);
    code.label("exit").j(DIALOGUE_ROUTINE_EXIT, true);
    return code;
}

MipsCode build_instant_text_routine() {
    MipsCode code;
    // In map 440 the dialogue routine runs once, as before.
    code.lui(v0, MAP_NUMBER_HIGH).lw(v0, v0, MAP_NUMBER_OFFSET, true);
    code.addiu(v1, zero, STOCK_DIALOGUE_MAP).bne(v0, v1, "instant");
    code.j(DIALOGUE_ROUTINE_START, true);

    code.label("instant").addiu(sp, sp, -FRAME_SIZE);
    code.sw(ra, sp, SAVED_RA).sw(s0, sp, SAVED_S0).sw(s1, sp, SAVED_S1).sw(s2, sp, SAVED_S2);
    code.sw(a0, sp, SAVED_A0).sw(a1, sp, SAVED_A1);
    code.addiu(v0, zero, IDLE_STEPS).sw(v0, sp, IDLE_COUNT);
    code.lui(s2, DIALOGUE_HIGH).addiu(s1, zero, MAX_STEPS);

    // One step of the dialogue routine with the original arguments.
    code.label("again").lw(s0, s2, DIALOGUE_POSITION_OFFSET, true);
    code.lw(a0, sp, SAVED_A0, true).lw(a1, sp, SAVED_A1, true);
    code.jal(DIALOGUE_ROUTINE_START, true);
    code.lw(v0, s2, DIALOGUE_POSITION_OFFSET, true).lw(v1, s2, DIALOGUE_STATE_OFFSET, true);
    code.add_long(ANDI_V1_STATE_WAIT_OR_DONE);
    code.bne(v1, zero, "done");
    // Stop right after '\' 'T' or '\' 'Y'.
    code.slti(v1, v0, 2).bne(v1, zero, "check_progress");
    code.addu(v0, s2, v0).lb(v1, v0, TEXT_BEFORE_POSITION_OFFSET, true);
    code.addiu(a0, zero, TEXT_CODE_ESCAPE).bne(v1, a0, "check_progress");
    code.lb(v1, v0, TEXT_LAST_BYTE_OFFSET, true);
    code.addiu(a0, zero, TEXT_CODE_T).beq(v1, a0, "done");
    code.addiu(a0, zero, TEXT_CODE_Y).beq(v1, a0, "done");

    // Stop after four steps in a row that leave the position unchanged.
    code.label("check_progress").lw(v0, s2, DIALOGUE_POSITION_OFFSET, true).bne(v0, s0, "progress");
    code.lw(v1, sp, IDLE_COUNT, true).addiu(v1, v1, -1).sw(v1, sp, IDLE_COUNT);
    code.beq(v1, zero, "done").bne(v1, zero, "continue");
    code.label("progress").addiu(v1, zero, IDLE_STEPS).sw(v1, sp, IDLE_COUNT);
    code.label("continue").addiu(s1, s1, -1).bne(s1, zero, "again");

    code.label("done").lw(s2, sp, SAVED_S2, true).lw(s1, sp, SAVED_S1, true);
    code.lw(s0, sp, SAVED_S0, true).lw(ra, sp, SAVED_RA, true);
    code.jr(ra, false).addiu(sp, sp, FRAME_SIZE);
    return code;
}

void install_instant_text(PsxExeFile& executable, const std::optional<uint64_t>& stock_digest) {
    for (const DialogueRoutineWord& stock : DIALOGUE_ROUTINE_WORDS) {
        if (executable.get_long(exe_file_offset(executable, stock.address)) != stock.word) {
            throw RandomizerException("Instant text: incompatible native dialogue routine at " +
                                      std::to_string(stock.address));
        }
    }
    if (!stock_digest) {
        throw RandomizerException(missing_game_data_message("digest of the stock dialogue routine",
                                                            DIALOGUE_ROUTINE_DIGEST_DATA_FILE, "instant text"));
    }
    if (dialogue_routine_digest(executable) != *stock_digest) {
        throw RandomizerException("Instant text: dialogue decoder/control flow differs from verified USA v1.1");
    }

    const MipsCode render_hook = build_instant_text_render_hook();
    const MipsCode instant_routine = build_instant_text_routine();
    const uint32_t render_hook_address = executable.add_routine(render_hook.finish());
    const uint32_t instant_routine_address = executable.add_routine(instant_routine.finish());
    executable.set_long(exe_file_offset(executable, DIALOGUE_DRAW_BRANCH), J | jump_target(render_hook_address));
    executable.set_long(exe_file_offset(executable, DIALOGUE_ROUTINE_CALL),
                        JAL | jump_target(instant_routine_address));
}

PatchInstantText::PatchInstantText(std::optional<uint64_t> stock_digest) : stockDigest_(std::move(stock_digest)) {}

std::vector<MissingGameData> PatchInstantText::missing_game_data() const {
    if (stockDigest_) return {};
    return {missing_game_data_file("digest of the stock dialogue routine", DIALOGUE_ROUTINE_DIGEST_DATA_FILE,
                                   "--instant-text=N")};
}

void PatchInstantText::patch_executable(PsxExeFile& executable, ItemTable&, World&) {
    install_instant_text(executable, stockDigest_);
}

}  // namespace kelmora
