#include "patches/items/patch_new_game.hpp"

#include <array>
#include <string>

#include "base/randomizer_exception.hpp"
#include "base/randomizer_settings.hpp"
#include "gamefiles/mips_code.hpp"
#include "gamefiles/mips_registers.hpp"
#include "patches/item_records.hpp"
#include "world/item_table.hpp"
#include "world/world.hpp"

namespace kelmora {

namespace {

using namespace mips;

// The game's routine that the new-game routine calls first.
constexpr std::uint32_t NEW_GAME_CALL = 0x80083DA0;
// Upper half of the flag area's RAM address, plus one: the halfword stores
// reach 0x801DD000 + i with the signed offset 0xD000 + i.
constexpr std::uint32_t FLAG_AREA_BASE_HIGH = 0x801E;

// The stock new-game code: the jump into the routine replaces the word at
// HOOK_OFFSET (RAM 0x80031D34); the word after it stays as the jump's delay
// slot, and the routine returns to the word after that.
constexpr std::uint32_t HOOK_OFFSET = 75060;
constexpr std::uint32_t RETURN_ADDRESS = 0x80031D3C;

// Halfwords of the stock new-game code that get new values.
struct HalfwordEdit {
    std::uint32_t offset;
    std::uint16_t value;
};
constexpr HalfwordEdit STOCK_CODE_HALFWORDS[] = {{75096, 242}, {75108, 38}, {75120, 12}};

// Words of the stock new-game code that load the starting values into $a0.
constexpr std::uint32_t HEALTH_LOADS[] = {75152, 75160};
constexpr std::uint32_t MANA_LOADS[] = {75168, 75176};
constexpr std::uint32_t GOLD_LOAD = 75184;

// Bit of byte 6 of an item record that marks an item owned at the start.
constexpr std::uint32_t OWNED_AT_START_BYTE = 6;
constexpr std::uint8_t OWNED_AT_START_BIT = 0x80;

// The table of pointers to the entity type definitions, [start, end), and
// the two words that the routine stores into every definition it lists.
constexpr std::uint32_t ENTITY_TYPE_POINTERS_START = 0x800CC004;
constexpr std::uint32_t ENTITY_TYPE_POINTERS_END = 0x800CC168;
constexpr std::uint32_t NO_ENTITY_TYPE = 0xFFFFFFFF;
constexpr std::uint32_t ENTITY_TYPE_FIRST_WORD = 0x800FEFB4;
constexpr std::uint32_t ENTITY_TYPE_SECOND_WORD = 0x800FEFFC;

void check_flag(const NewGameFlag& flag) {
    if (flag.address >= FLAG_AREA_START && flag.address < FLAG_AREA_START + FLAG_AREA_SIZE && flag.bit <= 7) return;
    throw RandomizerException("New game: the flag of address " + std::to_string(flag.address) + " and bit " +
                              std::to_string(flag.bit) + " lies outside the flag area (addresses " +
                              std::to_string(FLAG_AREA_START) + " to " +
                              std::to_string(FLAG_AREA_START + FLAG_AREA_SIZE - 1) + ", bits 0 to 7)");
}

// Stores a value into a halfword of the flag area, $at holding its base.
void store_halfword(MipsCode& code, std::uint32_t address, std::uint32_t value) {
    code.li(t0, value).sh(t0, at, address);
}

std::uint32_t load_a0(std::uint32_t value) { return MipsCode().addiu(a0, zero, value).get_long(0); }

}  // namespace

ByteArray new_game_flag_image(const std::vector<NewGameFlag>& flags) {
    ByteArray image(FLAG_AREA_SIZE, 0);
    for (const NewGameFlag& flag : flags) {
        check_flag(flag);
        image[flag.address - FLAG_AREA_START] |= static_cast<std::uint8_t>(1u << flag.bit);
    }
    return image;
}

ByteArray new_game_routine(const std::vector<NewGameFlag>& flags, bool lake_shrine_early,
                           std::uint32_t return_address) {
    const ByteArray image = new_game_flag_image(flags);
    MipsCode code;
    code.jal(NEW_GAME_CALL, true);
    code.lui(at, FLAG_AREA_BASE_HIGH);
    for (std::uint32_t i = 0; i < FLAG_AREA_SIZE; i += 2) {
        const std::uint16_t value = image.get_word(i);
        if (value != 0) store_halfword(code, FLAG_AREA_START + i, value);
    }

    // Game variables of a new game.
    code.li(t0, 241).sh(t0, at, 0xD578).sh(t0, at, 0xD586).sh(t0, at, 0xD63A);
    if (lake_shrine_early) store_halfword(code, 0xD43E, 479);
    store_halfword(code, 0xD618, 260);
    store_halfword(code, 0xD44C, 407);
    store_halfword(code, 0xD456, 439);

    code.li(t5, ENTITY_TYPE_FIRST_WORD).li(t6, ENTITY_TYPE_SECOND_WORD);
    code.li(at, ENTITY_TYPE_POINTERS_START).li(t4, ENTITY_TYPE_POINTERS_END);
    code.label("entity_type_def_loop");
    code.lw(t3, at, 0, true).beq_imm(t3, NO_ENTITY_TYPE, "next_iter");
    code.sw(t5, t3, 0).sw(t6, t3, 4);
    code.label("next_iter");
    code.addiu(at, at, 4).blt(at, t4, "entity_type_def_loop");

    code.j(return_address, true);
    return code.finish();
}

std::uint32_t PatchNewGame::inject_new_game_routine(PsxExeFile& executable, std::uint32_t return_address,
                                                    const ItemTable& items, bool lake_shrine_early) const {
    return executable.add_routine(new_game_routine(items.newGameFlags, lake_shrine_early, return_address));
}

void PatchNewGame::patch_executable(PsxExeFile& executable, ItemTable& items, World& world) {
    for (const HalfwordEdit& edit : STOCK_CODE_HALFWORDS) executable.set_word(edit.offset, edit.value);

    const std::uint32_t routine =
        inject_new_game_routine(executable, RETURN_ADDRESS, items, settings_.lakeShrineEarly);
    executable.set_bytes(HOOK_OFFSET, MipsCode().j(routine, false));

    for (std::uint32_t offset : HEALTH_LOADS) executable.set_long(offset, load_a0(settings_.startingHealth));
    for (std::uint32_t offset : MANA_LOADS) executable.set_long(offset, load_a0(settings_.startingMana));
    executable.set_long(GOLD_LOAD, load_a0(settings_.startingGold));

    std::array<bool, ITEM_COUNT> owned{};
    for (const Item* item : world.startingInventory) owned.at(item->id) = true;
    for (std::uint8_t id = 1; id < ITEM_COUNT; ++id) {
        const std::uint32_t offset = item_record_offset(id) + OWNED_AT_START_BYTE;
        const std::uint8_t stock = executable.get_byte(offset);
        executable.set_byte(offset, owned[id] ? stock | OWNED_AT_START_BIT : stock & ~OWNED_AT_START_BIT);
    }
}

}  // namespace kelmora
