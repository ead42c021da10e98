/*
 * Rebuilds one map so that it holds sprites of enemy types taken from other maps. build_enemy_map
 * first requires the stock data to match. It then copies the imported texture pages into the map's
 * decoded texture and re-encodes it. Next it builds a new object section, and finally it joins the
 * map back together with new section offsets. SourceMaps caches each source map's object section
 * and decoded texture, so several imports from one map read and decode it once. rebuild_enemy_map
 * writes the result into the live archive.
 */
#include "patches/enemies/enemy_map_rebuild.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gamefiles/ez_codec.hpp"
#include "gamefiles/map_archive.hpp"
#include "gamefiles/map_format.hpp"
#include "gamefiles/map_header.hpp"
#include "gamefiles/enemy_import_error.hpp"
#include "gamefiles/map_object_section.hpp"
#include "patches/enemies/map_texture_pages.hpp"

namespace kelmora {

namespace {

using Palette = ByteArray;

// Copies the source pages of every import over their target pages of the
// map's decoded texture block, which grows to hold a target page.
void copy_texture_pages(ByteArray& texture, const std::vector<const PlannedImport*>& imports, SourceMaps& sources) {
    // Imports are copied in order, so a later pair with the same target page overwrites an earlier
    // one.
    for (const PlannedImport* import : imports) {
        const ByteArray& source = sources.decoded_texture(import->sourceMap);
        for (const PagePair& pair : import->pagePairs) {
            require_enemy_import(pair.target_page < ENEMY_TEXTURE_PAGE_COUNT, "texture page");
            const std::size_t source_start = std::size_t{pair.source_page} * TEXTURE_PAGE_SIZE;
            const std::size_t target_start = std::size_t{pair.target_page} * TEXTURE_PAGE_SIZE;
            // The source must hold the whole page, while the target grows with zero bytes to make
            // room.
            require_enemy_import(source.size() >= source_start + TEXTURE_PAGE_SIZE, "texture page");
            if (texture.size() < target_start + TEXTURE_PAGE_SIZE) texture.resize(target_start + TEXTURE_PAGE_SIZE, 0);
            std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(source_start), TEXTURE_PAGE_SIZE,
                        texture.begin() + static_cast<std::ptrdiff_t>(target_start));
        }
    }
}

// The palettes of an object section's palette table, in table order.
std::vector<Palette> palette_table(const ByteArray& section, const SpriteHeader& header) {
    std::vector<Palette> palettes;
    for (std::uint32_t i = 0; i < header.palette_count(); ++i) palettes.push_back(palette_at(section, header, i));
    return palettes;
}

// The index of the palette in the list, appended when it is not there yet.
std::uint32_t shared_palette(std::vector<Palette>& palettes, const Palette& palette) {
    // A palette equal to one already listed reuses that palette's index; the first match wins.
    const auto found = std::find(palettes.begin(), palettes.end(), palette);
    if (found != palettes.end()) return static_cast<std::uint32_t>(found - palettes.begin());
    palettes.push_back(palette);
    return static_cast<std::uint32_t>(palettes.size() - 1);
}

// A sprite definition of a source map, ready to stand at `new_offset` of
// the map's object section: its leading offsets moved with it and its quads
// given their target pages and palette indices in the map's palette list.
ByteArray imported_definition(const PlannedImport& import, std::uint32_t new_offset, std::vector<Palette>& palettes,
                              SourceMaps& sources) {
    const ByteArray& section = sources.object_section(import.sourceMap);
    const SpriteHeader header = read_sprite_header(section);
    ByteArray definition = checked_slice(section, import.blockOffset, import.blockOffset + import.blockSize);

    // For example, a block at 0x400 placed at 0x1000 moves by 0xC00. A block at 0x2000 placed at
    // 0x1000 wraps to 0xFFFFF000, and adding that value subtracts 0x1000.
    const std::uint32_t moved_by = new_offset - import.blockOffset;  // modulo 2^32
    for (std::uint32_t i = 0; i < SPRITE_DEFINITION_POINTERS; ++i) {
        definition.set_long(4 * i, definition.get_long(4 * i) + moved_by);
    }
    // The first pair of a source page counts.
    std::map<std::uint8_t, std::uint8_t> pages;
    for (const PagePair& pair : import.pagePairs) pages.emplace(pair.source_page, pair.target_page);
    // The quad offsets count from the start of the definition, so the bound is checked against the
    // sliced block.
    for (const std::uint32_t quad : known_quad_offsets(import)) {
        require_enemy_import(std::uint64_t{quad} + QUAD_SIZE_READ <= definition.size(), "quad outside record");
        const auto page = pages.find(definition.get_byte(quad) & QUAD_PAGE_BITS);
        const std::uint8_t palette = definition.get_byte(quad + 1);
        // The quad's page must have an assignment, and its palette index must lie within the
        // source map's palette table.
        require_enemy_import(page != pages.end() && palette < header.palette_count(), "quad page/palette");
        const std::uint32_t index = shared_palette(palettes, palette_at(section, header, palette));
        // Only the page bits are replaced; the other bits of the byte stay. The palette byte
        // becomes the quad's index in the map's merged list.
        definition.set_byte(quad, (definition.get_byte(quad) & ~QUAD_PAGE_BITS) | page->second);
        definition.set_byte(quad + 1, index);
    }
    return definition;
}

// Appends the bytes [start, end) of the old section.
void append_part(ByteArray& section, const ByteArray& old_section, std::uint32_t start, std::uint32_t end) {
    section.add_bytes(checked_slice(old_section, start, end));
}

// The new object section: the old one whole, the imported definitions, the
// palettes, then the script area, entity list, block and event list moved
// behind them.
ByteArray rebuilt_object_section(const ByteArray& old_section, const SpriteHeader& old_header,
                                 const std::vector<const PlannedImport*>& imports, SourceMaps& sources) {
    const auto& w = old_header.words;
    // The palette table holds whole palettes followed by a 4-byte terminator, so its size leaves a
    // remainder of 4.
    const std::uint32_t palette_bytes = w[SpriteHeader::SCRIPT_ROOTS] - w[SpriteHeader::PALETTE_TABLE];
    require_enemy_import(palette_bytes % PALETTE_SIZE == 4, "palette table terminator");
    // The terminator is kept so it can be written again after the grown palette list.
    const std::uint32_t terminator = old_section.get_long(w[SpriteHeader::SCRIPT_ROOTS] - 4);
    std::vector<Palette> palettes = palette_table(old_section, old_header);

    // The old section is kept whole at the same offsets, so sprite definitions that point into it
    // stay valid; the moved parts are appended behind.
    ByteArray section = old_section;
    pad_to_words(section);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> placed;  // slot, offset
    for (const PlannedImport* import : imports) {
        // The slot must lie in the sprite table and its entry must still be free. The check reads
        // the old section, and each entry is written only at the end.
        require_enemy_import(import->spriteSlot < old_header.sprite_slot_count(), "sprite slot outside table");
        const std::uint32_t entry = old_section.get_long(old_header.sprite_entry(import->spriteSlot));
        require_enemy_import(is_free_sprite_entry(entry), "sprite slot " + std::to_string(import->spriteSlot) + " already used");
        const auto offset = static_cast<std::uint32_t>(section.size());
        section.add_bytes(imported_definition(*import, offset, palettes, sources));
        pad_to_words(section);
        placed.emplace_back(import->spriteSlot, offset);
    }
    // This limit is checked after every import has had the chance to add palettes.
    require_enemy_import(palettes.size() <= MAP_PALETTE_LIMIT, "palette count above the largest stock map");

    SpriteHeader header = old_header;
    header.words[SpriteHeader::PALETTE_TABLE] = static_cast<std::uint32_t>(section.size());
    for (const Palette& palette : palettes) section.add_bytes(palette);
    section.add_long(terminator);
    // For example, with the old script roots at 0x500 and the section now 0x900 bytes long,
    // everything moves by 0x400.
    const std::uint32_t scripts_moved_by = static_cast<std::uint32_t>(section.size()) - w[SpriteHeader::SCRIPT_ROOTS];
    append_part(section, old_section, w[SpriteHeader::SCRIPT_ROOTS], w[SpriteHeader::ENTITY_LIST]);
    // Every header word from SCRIPT_ROOTS on is shifted by that amount; the words for the entity
    // list, block and event list are set again below.
    for (std::size_t i = SpriteHeader::SCRIPT_ROOTS; i < SpriteHeader::WORD_COUNT; ++i) header.words[i] += scripts_moved_by;

    // Only the measured length of the entity list is copied, not the span up to the next part.
    const std::uint32_t entities = entity_list_size(old_section, w[SpriteHeader::ENTITY_LIST]);
    header.words[SpriteHeader::ENTITY_LIST] = static_cast<std::uint32_t>(section.size());
    append_part(section, old_section, w[SpriteHeader::ENTITY_LIST], w[SpriteHeader::ENTITY_LIST] + entities);
    header.words[SpriteHeader::ENTITY_BLOCK] = static_cast<std::uint32_t>(section.size());
    append_part(section, old_section, w[SpriteHeader::ENTITY_BLOCK], w[SpriteHeader::EVENT_LIST]);
    const std::uint32_t events = event_list_size(old_section, w[SpriteHeader::EVENT_LIST]);
    header.words[SpriteHeader::EVENT_LIST] = static_cast<std::uint32_t>(section.size());
    append_part(section, old_section, w[SpriteHeader::EVENT_LIST], w[SpriteHeader::EVENT_LIST] + events);
    pad_to_words(section);

    // The new header overwrites the old one at the section start. The sprite entries are found
    // through the new header and then point at the appended definitions.
    write_sprite_header(section, header);
    for (const auto& [slot, offset] : placed) section.set_long(header.sprite_entry(slot), offset);
    return section;
}

}  // namespace

const ByteArray& SourceMaps::object_section(std::uint32_t map) {
    auto found = sections_.find(map);
    // The section is read from maps_ only on the first request for the map; later calls return the
    // cached copy.
    if (found == sections_.end()) found = sections_.emplace(map, maps_.section(map, MapHeader::OBJECT_SECTION)).first;
    return found->second;
}

const ByteArray& SourceMaps::decoded_texture(std::uint32_t map) {
    auto found = textures_.find(map);
    if (found == textures_.end()) {
        found = textures_.emplace(map, decode_texture_block(maps_.section(map, MapHeader::TEXTURE_SECTION))).first;
    }
    return found->second;
}

ByteArray build_enemy_map(const ArchiveMaps& maps, std::uint32_t map, const EnemyImportPlan& plan,
                          const std::set<uint16_t>& foreign_types, SourceMaps& sources) {
    // The rebuild goes ahead only when the texture section and every source block still match
    // their check words.
    require_enemy_import(check_import_stock_data(maps, static_cast<uint16_t>(map), plan, foreign_types),
                         "map " + std::to_string(map) + " differs from the planned stock data");
    const std::vector<const PlannedImport*> imports = imports_of_types(plan, foreign_types);

    const ByteArray old_map = maps.map(map);
    const MapHeader old_header = parse_map_header(old_map);
    const std::uint32_t object_start = old_header.offsets[MapHeader::OBJECT_SECTION];
    const std::uint32_t texture_start = old_header.offsets[MapHeader::TEXTURE_SECTION];
    // The texture section ends where the next section starts.
    const std::uint32_t texture_end = old_header.offsets[MapHeader::TEXTURE_SECTION + 1];
    const ByteArray old_section = checked_slice(old_map, object_start, texture_start);
    const SpriteHeader old_sprite_header = read_sprite_header(old_section);
    const ByteArray old_texture = checked_slice(old_map, texture_start, texture_end);
    ByteArray texture = decode_texture_block(old_texture);

    copy_texture_pages(texture, imports, sources);
    // The re-encoded block reuses the first TEXTURE_HEADER_SIZE bytes of the old block as its
    // header.
    ByteArray encoded = ez_encode(texture, checked_slice(old_texture, 0, TEXTURE_HEADER_SIZE));
    pad_to_words(encoded);
    const ByteArray section = rebuilt_object_section(old_section, old_sprite_header, imports, sources);

    // Bytes before the object section are unchanged. The new object section, the new texture and
    // the old remainder follow them.
    ByteArray new_map = checked_slice(old_map, 0, object_start);
    new_map.add_bytes(section);
    new_map.add_bytes(encoded);
    new_map.add_bytes(checked_slice(old_map, texture_end, static_cast<std::uint32_t>(old_map.size())));
    const auto new_texture_start = static_cast<std::uint32_t>(object_start + section.size());
    const auto new_texture_end = static_cast<std::uint32_t>(new_texture_start + encoded.size());
    new_map.set_long(4 * MapHeader::TEXTURE_SECTION, new_texture_start);
    new_map.set_long(4 * (MapHeader::TEXTURE_SECTION + 1), new_texture_end);
    // The text section moves by the change in where the texture ends. For example, a texture end
    // that moves from 0x9000 to 0x9800 shifts the text offset by 0x800.
    new_map.set_long(4 * MapHeader::TEXT_SECTION, old_header.offsets[MapHeader::TEXT_SECTION] + (new_texture_end - texture_end));
    pad_map_blob(new_map);
    return new_map;
}

void rebuild_enemy_map(BinaryFile& live, std::uint32_t map, const EnemyImportPlan& plan,
                       const std::set<uint16_t>& foreign_types, const BinaryFile* snapshot) {
    // With no foreign types there is nothing to import, and the live archive is left untouched.
    if (foreign_types.empty()) return;
    // When a snapshot is given, the source sections and textures are read from it rather than from
    // the live archive. The rebuilt map itself is always read from live.
    SourceMaps sources(snapshot != nullptr ? *snapshot : live);
    ByteArray new_map = build_enemy_map(live, map, plan, foreign_types, sources);
    replace_map_blob(live, map, new_map);
}

}  // namespace kelmora
