/*
 * Makes the Lake Shrine door test its items with a new script instruction, 0xC7. patch_data_file
 * compares the stock script bytes, then builds one item-check instruction from the crests in the
 * pool. Sites A and C each get that instruction, a jump taken on failure and the door-opening
 * bytes. Site B becomes a single jump to site A. patch_executable checks that 0xC7 still has the
 * stock handler before installing the new one.
 */
#include "patches/scripts/patch_lake_shrine_early.hpp"

#include <cstdint>

#include "base/randomizer_exception.hpp"
#include "patches/scripts/event_script_handlers.hpp"
#include "patches/scripts/lake_shrine_tables.hpp"
#include "world/item_ids.hpp"
#include "world/item_table.hpp"

namespace kelmora {

using namespace lake_shrine;

namespace {

// Appends a script jump from the block's end to `target`, both file
// offsets, the block starting at `block_start`.
void add_jump(ByteArray& block, std::uint8_t jump, std::uint32_t block_start, std::uint32_t target) {
    // from is the offset of the jump byte itself, and the stored word is target minus that. For
    // example, a 10-byte block at 1000 jumping to 1200 stores 190. A target before the jump gives
    // the unsigned difference modulo 2^32.
    const std::uint32_t from = block_start + static_cast<std::uint32_t>(block.size());
    block.add_byte(jump);
    block.add_word(target - from);
}

void write_site(BinaryFile& archive, std::uint32_t site, ByteArray block, std::uint32_t length) {
    // Zero-pads the block to the site's full length, so no stock bytes remain after the new code.
    block.resize(length, 0);
    archive.set_bytes(site, block);
}

}  // namespace

ByteArray build_item_check_instruction(const ItemTable& items) {
    ByteArray instruction{ITEM_CHECK_CODE};
    for (std::uint8_t crest : items.crestsInPool) instruction.add_byte(crest);
    instruction.add_byte(item_ids::FIRE_WAND);
    // Ensures at least one zero byte follows the list. Seven crests give 9 bytes plus one zero;
    // eight give 10 and throw.
    if (instruction.size() >= ITEM_CHECK_LENGTH) throw RandomizerException("Lake Shrine door: too many items");
    instruction.resize(ITEM_CHECK_LENGTH, 0);
    return instruction;
}

ByteArray item_check_handler() {
    ByteArray handler;
    for (std::uint32_t word : ITEM_CHECK_HANDLER) handler.add_long(word);
    return handler;
}

void PatchLakeShrineEarly::patch_data_file(BinaryFile& data_archive, ItemTable& items, World&) {
    for (const StockByte& stock : STOCK_SCRIPT) {
        // Every stock byte is compared before anything is written.
        if (data_archive.get_byte(stock.offset) != stock.value) {
            throw RandomizerException("Lake Shrine door: unexpected script");
        }
    }
    // Built once and copied into sites A and C. If it throws, it does so before any write.
    const ByteArray check = build_item_check_instruction(items);
    // Both of site A's jumps go back to the byte after site B, whose jump
    // leads to site A.
    const std::uint32_t after_site_b = SITE_B + SITE_B_LENGTH;

    ByteArray site_a = check;
    add_jump(site_a, JUMP_IF_FAILED, SITE_A, after_site_b);
    site_a.add_bytes(DOOR_OPENING.to_bytes());
    add_jump(site_a, JUMP, SITE_A, after_site_b);
    write_site(data_archive, SITE_A, site_a, SITE_A_LENGTH);

    ByteArray site_b;
    add_jump(site_b, JUMP, SITE_B, SITE_A);
    write_site(data_archive, SITE_B, site_b, SITE_B_LENGTH);

    ByteArray site_c = check;
    // When the check fails, the jump goes past site C, skipping the door opening.
    add_jump(site_c, JUMP_IF_FAILED, SITE_C, AFTER_SITE_C);
    site_c.add_bytes(BEFORE_SITE_C_OPENING.to_bytes());
    site_c.add_bytes(DOOR_OPENING.to_bytes());
    site_c.add_bytes(AFTER_SITE_C_OPENING.to_bytes());
    write_site(data_archive, SITE_C, site_c, SITE_C_LENGTH);
}

void PatchLakeShrineEarly::patch_executable(PsxExeFile& executable, ItemTable&, World&) {
    // Any other word in the handler entry means 0xC7 is already in use, and nothing is installed.
    if (executable.get_long(event_script_handler_entry(ITEM_CHECK_CODE)) != STOCK_ITEM_CHECK_HANDLER) {
        throw RandomizerException("Lake Shrine door: instruction C7 is taken");
    }
    install_event_script_handler(executable, ITEM_CHECK_CODE, item_check_handler());
}

}  // namespace kelmora
