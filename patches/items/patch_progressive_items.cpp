#include "patches/items/patch_progressive_items.hpp"

#include <limits>
#include <stdexcept>
#include <string>

#include "base/standard_errors.hpp"
#include "gamefiles/mips_code.hpp"
#include "gamefiles/mips_registers.hpp"
#include "world/item_ids.hpp"

namespace kelmora {

namespace {

using namespace mips;

// The per-item entry table of the data archive: u32 offsets, counted from
// the table's start, of four bytes per entry; entry FIRST_ITEM_ENTRY + id
// belongs to item id.
constexpr std::uint32_t ITEM_ENTRY_TABLE = 2060;
constexpr std::uint32_t FIRST_ITEM_ENTRY = 39;
constexpr std::uint32_t ITEM_ENTRY_SIZE = 4;

// Each upgrade item takes the entry of a representative item of its kind.
struct EntryCopy {
    std::uint8_t from;
    std::uint8_t to;
};
constexpr EntryCopy UPGRADE_ENTRIES[] = {
    {item_ids::SWORD, item_ids::SWORD_UPGRADE},
    {item_ids::IRON_FLAIL, item_ids::FLAIL_UPGRADE},
    {item_ids::HUNTERS_BOW, item_ids::BOW_UPGRADE},
    {item_ids::ANCIENT_ARMOR, item_ids::ARMOR_UPGRADE},
    {item_ids::MERMAN_BOOTS, item_ids::BOOTS_UPGRADE},
    {item_ids::EARTH_SCROLL, item_ids::EARTH_MAGIC_UPGRADE},
    {item_ids::WATER_SCROLL, item_ids::WATER_MAGIC_UPGRADE},
    {item_ids::FIRE_SCROLL, item_ids::FIRE_MAGIC_UPGRADE},
    {item_ids::WIND_SCROLL, item_ids::WIND_MAGIC_UPGRADE},
};

// The game's item table in RAM: 10-byte records, the slot at byte 0 and the
// tier at byte 4, both signed 16-bit.
constexpr std::uint32_t GAME_ITEMS_ADDRESS = 0x800BBE50;
constexpr std::uint32_t GAME_ITEM_SIZE = 10;
constexpr std::uint32_t GAME_ITEM_SLOT = 0;
constexpr std::uint32_t GAME_ITEM_TIER = 4;
// The last item id that the routine searches.
constexpr std::uint32_t LAST_SEARCHED_ITEM = 60;
// The game's routine that gives the item the player holds in a slot.
constexpr std::uint32_t HELD_ITEM_ROUTINE = 0x8004F810;
// The word that the routine leaves in $v0.
constexpr std::uint32_t RESULT_WORD_ADDRESS = 0x8012E234;

// Where the game calls the routine, and a word that changes with it.
constexpr std::uint32_t CALL_OFFSET = 197620;
constexpr std::uint32_t COUNT_STEP_OFFSET = 85500;

// Position in the archive of the four bytes of an item's entry, from the
// table; one that lies past 32-bit positions is past the archive.
std::uint64_t entry_bytes(const ByteArray& archive, std::uint8_t id) {
    return std::uint64_t{ITEM_ENTRY_TABLE} + archive.get_long(ITEM_ENTRY_TABLE + 4 * (FIRST_ITEM_ENTRY + id));
}

void copy_entry(ByteArray& archive, const EntryCopy& copy) {
    const std::uint64_t from = entry_bytes(archive, copy.from);
    const std::uint64_t to = entry_bytes(archive, copy.to);
    if (from > std::numeric_limits<std::uint32_t>::max() - ITEM_ENTRY_SIZE) throw_vector_out_of_range();
    const ByteArray bytes = archive.slice(static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(from) + 4);
    if (to > std::numeric_limits<std::uint32_t>::max()) {
        throw std::out_of_range("Offset " + std::to_string(to) + " is out of range from ByteArray");
    }
    archive.set_bytes(static_cast<std::uint32_t>(to), bytes);
}

// $at = the address of the game's record of the item whose id is in the
// register; uses $t0.
void point_at_game_item(MipsCode& code, std::uint32_t id_register) {
    code.mul_imm(t0, id_register, GAME_ITEM_SIZE).li(at, GAME_ITEMS_ADDRESS).addu(at, at, t0);
}

}  // namespace

ByteArray progressive_items_routine(bool progressive_boots) {
    MipsCode code;
    code.move(t5, a0).move(t4, a1).move(t3, ra);
    // Ids above the boots upgrade are not tiered.
    code.bgt_imm(a0, item_ids::BOOTS_UPGRADE, "return");
    if (!progressive_boots) {
        code.blt_imm(a0, item_ids::SHORT_BOOTS, "do_process");
        code.bgt_imm(a0, item_ids::CHARM_BOOTS, "do_process");
        code.b("return");
    }

    // $t8 = the given item's slot, $t7 = the item held in that slot.
    code.label("do_process");
    point_at_game_item(code, a0);
    code.lh(t8, at, GAME_ITEM_SLOT, true).move(a0, t8);
    code.jal(HELD_ITEM_ROUTINE, true).move(t7, v0);

    // $t6 = the wanted tier: one above the held item's, or 0.
    code.bgez(t7, "found_best_item").clear(t6).b("tier_found");
    code.label("found_best_item");
    point_at_game_item(code, t7);
    code.lh(t6, at, GAME_ITEM_TIER, true).addiu(t6, t6, 1);

    // The first item of that slot and tier, its id counted in $t1.
    code.label("tier_found");
    code.li(at, GAME_ITEMS_ADDRESS).li(t1, 0);
    code.label("loop");
    code.lh(t0, at, GAME_ITEM_SLOT, true).bne(t0, t8, "next_item");
    code.lh(t0, at, GAME_ITEM_TIER, true).bne(t0, t6, "next_item");
    code.move(a0, t1).move(a1, t1).b("return");
    code.label("next_item");
    code.addiu(at, at, GAME_ITEM_SIZE).addiu(t1, t1, 1).ble_imm(t1, LAST_SEARCHED_ITEM, "loop");
    // None: the given item stays.
    code.move(a0, t5).move(a1, t4);

    code.label("return");
    code.li(v0, RESULT_WORD_ADDRESS).lw(v0, v0, 0, true);
    code.move(ra, t3).jr(ra, true);
    return code.finish();
}

void PatchProgressiveItems::patch_data_file(BinaryFile& data_archive, ItemTable&, World&) {
    for (const EntryCopy& copy : UPGRADE_ENTRIES) copy_entry(data_archive, copy);
}

std::uint32_t PatchProgressiveItems::build_routine(PsxExeFile& executable) const {
    return executable.add_routine(progressive_items_routine(progressiveBoots_));
}

void PatchProgressiveItems::patch_executable(PsxExeFile& executable, ItemTable&, World&) {
    const std::uint32_t routine = build_routine(executable);
    executable.set_bytes(CALL_OFFSET, MipsCode().jal(routine, true));
    executable.set_bytes(COUNT_STEP_OFFSET, MipsCode().addiu(v0, v0, 1));
}

}  // namespace kelmora
