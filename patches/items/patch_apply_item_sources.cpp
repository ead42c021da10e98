#include "patches/items/patch_apply_item_sources.hpp"

#include <cstdint>

#include "base/randomizer_exception.hpp"
#include "patches/item_records.hpp"
#include "world/dream_tables.hpp"
#include "world/item.hpp"
#include "world/world.hpp"

namespace kelmora {

namespace {

// The sprite of item id n is n + SPRITE_OF_NOTHING.
constexpr std::uint32_t SPRITE_OF_NOTHING = 30;
// An object that shows no item: the sprite of nothing, and these bytes
// after the sprite byte cleared.
constexpr std::uint32_t EMPTY_OBJECT_FIRST_CLEARED = 4;
constexpr std::uint32_t EMPTY_OBJECT_LAST_CLEARED = 13;

// Two bytes of the stock data archive that every placement sets.
struct FixedByte {
    std::uint32_t offset;
    std::uint8_t value;
};
constexpr FixedByte FIXED_BYTES[] = {{28990725, 0}, {32242126, 30}};

std::uint8_t placed_id(const ItemSource& source) { return source.item ? source.item->id : 0; }

// Every dream chest that a source writes must hold its stock item followed
// by a zero byte, so that a changed or already patched archive is refused.
void check_dream_chests(const ByteArray& archive, const World& world) {
    for (const auto& source : world.itemSources) {
        for (std::uint32_t address : source->addresses) {
            for (const DreamChestEntry& chest : dream_chest_table()) {
                if (chest.dataOffset != address) continue;
                const bool stock = std::uint64_t{address} + 2 <= archive.size() &&
                                   archive[address] == chest.stockItem && archive[address + 1] == 0;
                if (!stock) throw RandomizerException("Dream chest preimage mismatch: " + source->name);
            }
        }
    }
}

void write_source(ByteArray& archive, const ItemSource& source) {
    const std::uint8_t id = placed_id(source);
    for (std::uint32_t address : source.addresses) archive.set_byte(address, id);
    for (std::uint32_t sprite : source.spriteAddresses) {
        if (id == 0) {
            for (std::uint32_t k = EMPTY_OBJECT_FIRST_CLEARED; k <= EMPTY_OBJECT_LAST_CLEARED; ++k) {
                archive.set_byte(sprite + k, 0);
            }
        }
        archive.set_byte(sprite, id + SPRITE_OF_NOTHING);
    }
    // An empty source keeps the prices it has.
    if (source.item == nullptr) return;
    for (std::uint32_t price : source.priceAddresses) archive.set_word(price, source.item->known_gold_value());
}

}  // namespace

void PatchApplyItemSources::patch_data_file(BinaryFile& data_archive, ItemTable&, World& world) {
    check_dream_chests(data_archive, world);
    for (const auto& source : world.itemSources) write_source(data_archive, *source);
    for (const FixedByte& fixed : FIXED_BYTES) data_archive.set_byte(fixed.offset, fixed.value);
}

void PatchApplyItemSources::patch_executable(PsxExeFile& executable, ItemTable&, World& world) {
    for (const auto& source : world.itemSources) {
        if (source->merrickItemAddress == 0) continue;
        executable.set_long(source->merrickItemAddress, item_record_address(placed_id(*source)));
    }
}

}  // namespace kelmora
