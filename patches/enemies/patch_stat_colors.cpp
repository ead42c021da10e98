/*
 * Recolours the enemy types whose stat percentage is above 100, one map at a time.
 * recolor_map_enemies copies the map out of the archive, reads the sprite header and stock
 * palettes of its object section, checks each chosen type's sprite definition, and points that
 * type's quads at hue-shifted copies of their palettes, which are added after the stock ones. The
 * object section is then grown with fresh copies of its moved tables. The map header offsets after
 * it are shifted, and the map is written back with a single replace_map_blob call. PatchStatColors
 * runs this over every map.
 */
#include "patches/enemies/patch_stat_colors.hpp"

#include <array>
#include <optional>
#include <vector>

#include "base/randomizer_exception.hpp"
#include "gamefiles/map_archive.hpp"
#include "gamefiles/map_format.hpp"
#include "gamefiles/map_header.hpp"
#include "gamefiles/map_table.hpp"
#include "gamefiles/map_object_section.hpp"
#include "patches/enemies/stat_colour_hue.hpp"

namespace kelmora {

namespace {

// Types at or below this percentage keep their colours; only strengthened types are recoloured.
constexpr std::int32_t UNCHANGED_PERCENT = 100;
// Each colour is a 16-bit word, so a palette of PALETTE_SIZE bytes holds half that many colours.
constexpr std::uint32_t PALETTE_COLOURS = PALETTE_SIZE / 2;

using Palettes = std::vector<ByteArray>;

// Reads every colour from the untouched palette and writes the shifted word into the copy, so the
// caller's palette is left unchanged.
ByteArray recoloured(const ByteArray& palette, double hue) {
    ByteArray copy = palette;
    for (std::uint32_t c = 0; c < PALETTE_COLOURS; ++c) copy.set_word(2 * c, shift_colour_hue(palette.get_word(2 * c), hue));
    return copy;
}

// The lowest index of an equal palette, the palette appended when none.
std::uint32_t palette_index(Palettes& palettes, ByteArray palette) {
    // A linear search lets equal recoloured palettes share one index. For example, two types with
    // the same hue over the same stock palette add only one copy.
    for (std::uint32_t i = 0; i < palettes.size(); ++i) {
        if (palettes[i] == palette) return i;
    }
    palettes.push_back(std::move(palette));
    return static_cast<std::uint32_t>(palettes.size() - 1);
}

// In random mode every type gets a hue, so this returns nothing only in fixed mode, for a type
// missing from the hue table. The caller skips such types.
std::optional<double> target_hue(std::uint32_t type, bool random_hues, std::uint32_t seed, const EnemyHueTable& hues) {
    if (random_hues) return enemy_hue_factor(type, seed);
    const auto hue = hues.find(type);
    if (hue == hues.end()) return std::nullopt;
    return hue->second;
}

// The start of the type's sprite definition when every quad of the spec
// fits it and names a stock palette.
std::optional<std::uint32_t> checked_definition(const ByteArray& section, const SpriteHeader& header,
                                                std::uint32_t type, const EnemyPaletteSpec& spec,
                                                std::uint32_t palette_count) {
    // The type's low byte is its sprite slot; for example, type 0x1A3 uses slot 0xA3.
    const std::uint32_t slot = type & 0xFF;
    if (slot >= header.sprite_slot_count()) return std::nullopt;
    const std::uint32_t definition = section.get_long(header.sprite_entry(slot));
    // The definition must start past the header, pass the signed test and hold definitionSize
    // bytes inside the section. The sum is done in 64 bits so a large offset cannot wrap past the
    // test.
    if (definition < SpriteHeader::SIZE || static_cast<std::int32_t>(definition) < 0 ||
        std::uint64_t{definition} + spec.definitionSize > section.size()) {
        return std::nullopt;
    }
    // Each quad must leave QUAD_SIZE_READ bytes inside the definition. Its byte at offset 1, the
    // palette index that recolour_type rewrites, must name a stock palette.
    for (const std::uint16_t quad : *spec.quadOffsets) {
        if (std::uint32_t{quad} + QUAD_SIZE_READ > spec.definitionSize ||
            section.get_byte(definition + quad + 1) >= palette_count) {
            return std::nullopt;
        }
    }
    return definition;
}

// Points the type's quads in `rebuilt` at recoloured copies of their stock
// palettes, each stock palette recoloured once.
void recolour_type(const ByteArray& section, ByteArray& rebuilt, std::uint32_t definition,
                   const EnemyPaletteSpec& spec, double hue, Palettes& palettes) {
    // The remap is keyed by stock palette index, and 256 entries cover every byte value. Two quads
    // of one type on palette 3 therefore get one recoloured copy, and the second quad reuses its
    // index.
    std::array<std::optional<std::uint8_t>, 256> remap{};
    for (const std::uint16_t quad : *spec.quadOffsets) {
        // This reads from the stock section, not from rebuilt, so an index that an earlier type
        // already rewrote is never taken as a stock index.
        const std::uint8_t stock = section.get_byte(definition + quad + 1);
        if (!remap[stock]) remap[stock] = static_cast<std::uint8_t>(palette_index(palettes, recoloured(palettes[stock], hue)));
        rebuilt.set_byte(definition + quad + 1, *remap[stock]);
    }
}

// The size of a list of the section, or nothing when it has no end inside it.
template <typename ListSize>
std::optional<std::uint32_t> list_size_within(const ByteArray& section, std::uint32_t start, ListSize list_size) {
    // A list with no end makes the size function throw RandomizerException. Here that becomes
    // nothing, so the map is left alone instead of failing.
    try {
        return list_size(section, start);
    } catch (const RandomizerException&) {
        return std::nullopt;
    }
}

void append(ByteArray& bytes, const ByteArray& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }

// The old section grown by fresh copies of the palette table (with the
// palettes given), the script area, the entity list, the entity block and
// the event list, with the header pointed at the copies; nothing when a list
// has no end.
std::optional<ByteArray> appended_section(const ByteArray& section, ByteArray rebuilt, const SpriteHeader& header,
                                          const Palettes& palettes, std::uint32_t terminator) {
    SpriteHeader moved = header;
    const auto& words = header.words;
    moved.words[SpriteHeader::PALETTE_TABLE] = static_cast<std::uint32_t>(rebuilt.size());
    for (const ByteArray& palette : palettes) append(rebuilt, palette);
    rebuilt.add_long(terminator);
    moved.words[SpriteHeader::SCRIPT_ROOTS] = static_cast<std::uint32_t>(rebuilt.size());
    // This is how far the script area moves. For example, script roots at 0x400 that are copied to
    // 0x2000 give a delta of 0x1C00.
    const std::uint32_t delta = moved.words[SpriteHeader::SCRIPT_ROOTS] - words[SpriteHeader::SCRIPT_ROOTS];

    const std::uint32_t entities = words[SpriteHeader::ENTITY_LIST];
    require_map_format(words[SpriteHeader::SCRIPT_ROOTS] <= entities && entities <= section.size(), "invalid slice");
    // The bytes from the script roots up to the entity list are the script area, copied as they
    // stand.
    append(rebuilt, section.slice(words[SpriteHeader::SCRIPT_ROOTS], entities));
    // The entity list's length is found by scanning for its end, since no header word marks where
    // it stops.
    const std::optional<std::uint32_t> entity_bytes = list_size_within(section, entities, entity_list_size);
    if (!entity_bytes) return std::nullopt;
    moved.words[SpriteHeader::ENTITY_LIST] = static_cast<std::uint32_t>(rebuilt.size());
    append(rebuilt, section.slice(entities, entities + *entity_bytes));

    moved.words[SpriteHeader::ENTITY_BLOCK] = static_cast<std::uint32_t>(rebuilt.size());
    append(rebuilt, checked_slice(section, words[SpriteHeader::ENTITY_BLOCK], words[SpriteHeader::EVENT_LIST]));
    const std::uint32_t events = words[SpriteHeader::EVENT_LIST];
    const std::optional<std::uint32_t> event_bytes = list_size_within(section, events, event_list_size);
    if (!event_bytes) return std::nullopt;
    moved.words[SpriteHeader::EVENT_LIST] = static_cast<std::uint32_t>(rebuilt.size());
    append(rebuilt, checked_slice(section, events, events + *event_bytes));
    // Padding keeps the section a whole number of words.
    pad_to_words(rebuilt);

    for (std::size_t i = SpriteHeader::SCRIPT_ROOTS + 1; i < SpriteHeader::WORD_COUNT; ++i) moved.words[i] += delta;
    // The header at the front of rebuilt is rewritten to point at the copies; the stock tables
    // stay behind it unused.
    write_sprite_header(rebuilt, moved);
    return rebuilt;
}

}  // namespace

StatColourTables builtin_stat_colour_tables() { return {enemy_palette_table(), enemy_hue_table()}; }

bool recolor_map_enemies(BinaryFile& data_archive, std::uint32_t map, const RandomStatTable& stats, bool random_hues,
                         std::uint32_t seed, const StatColourTables& tables) {
    // A map's bytes run from its map table entry to the next entry.
    const std::uint32_t start = data_archive.get_long(MapTable::entry_position(map));
    const std::uint32_t end = data_archive.get_long(MapTable::entry_position(map + 1));
    require_map_format(start <= end && end <= data_archive.size(), "invalid slice");
    const ByteArray map_bytes = data_archive.slice(start, end);
    const MapHeader map_header = parse_map_header(map_bytes);
    const std::uint32_t section_start = map_header.offsets[MapHeader::OBJECT_SECTION];
    // The object section runs from its own header offset up to the texture section's offset.
    const std::uint32_t section_end = map_header.offsets[MapHeader::TEXTURE_SECTION];
    require_map_format(section_start <= section_end && section_end <= map_bytes.size(), "invalid slice");
    const ByteArray section = map_bytes.slice(section_start, section_end);
    const SpriteHeader header = read_sprite_header(section);

    // The palette table must hold whole palettes plus one 4-byte terminator; any other size leaves
    // the map unchanged.
    const std::uint32_t palette_bytes = header.words[SpriteHeader::SCRIPT_ROOTS] - header.words[SpriteHeader::PALETTE_TABLE];
    if (palette_bytes % PALETTE_SIZE != 4) return false;
    const std::uint32_t stock_count = palette_bytes / PALETTE_SIZE;
    const std::uint32_t terminator = section.get_long(header.words[SpriteHeader::SCRIPT_ROOTS] - 4);
    Palettes palettes;
    // Stock palette i keeps index i, so stock quad indexes stay valid, and new copies get indexes
    // from stock_count upward.
    for (std::uint32_t i = 0; i < stock_count; ++i) palettes.push_back(palette_at(section, header, i));
    // Edits go into a copy of the section, so the section's stock bytes stay available for checks
    // and slices.
    ByteArray rebuilt = section;
    pad_to_words(rebuilt);

    bool changed = false;
    for (const auto& [type, entry] : stats) {
        if (entry.percent <= UNCHANGED_PERCENT) continue;
        const std::optional<double> hue = target_hue(type, random_hues, seed, tables.hues);
        if (!hue) continue;
        const auto spec = tables.palettes.find(static_cast<std::uint16_t>(type));
        // A type whose quads this build lacks is left alone: a wrong offset
        // would change sprite bytes unchecked.
        if (spec == tables.palettes.end() || !spec->second.quadOffsets) continue;
        // The definition is checked against stock_count, so a quad may only name a stock palette,
        // never an added copy.
        const std::optional<std::uint32_t> definition = checked_definition(section, header, type, spec->second, stock_count);
        if (!definition) continue;
        recolour_type(section, rebuilt, *definition, spec->second, *hue, palettes);
        changed = true;
    }
    // The limit counts stock and added palettes together; over it, the map is left unchanged.
    if (!changed || palettes.size() > MAP_PALETTE_LIMIT) return false;

    const std::optional<ByteArray> new_section = appended_section(section, std::move(rebuilt), header, palettes, terminator);
    if (!new_section) return false;
    // The new map is the bytes before the section, then the new section, then the bytes after the
    // old one.
    ByteArray new_map = checked_slice(map_bytes, 0, section_start);
    append(new_map, *new_section);
    append(new_map, checked_slice(map_bytes, section_end, static_cast<std::uint32_t>(map_bytes.size())));
    // The growth is the new section size minus the old one. For example, a section at 0x1000 to
    // 0x3000 rebuilt to 0x2800 bytes gives a growth of 0x800.
    const std::uint32_t growth = section_start + static_cast<std::uint32_t>(new_section->size()) - section_end;
    // Sections from the texture section onward move by the growth; the offsets before the object
    // section stay, since the bytes in front of it are unchanged.
    for (std::size_t word = MapHeader::TEXTURE_SECTION; word < MapHeader::SECTION_COUNT; ++word) {
        new_map.set_long(static_cast<std::uint32_t>(4 * word), map_header.offsets[word] + growth);
    }
    // This is the only write to the archive. Every earlier step works on copies, so a throw before
    // here leaves the map as it was.
    replace_map_blob(data_archive, map, new_map);
    return true;
}

PatchStatColors::PatchStatColors(RandomStatTable stats, bool random_hues, std::uint32_t seed, StatColourTables tables)
    : stats_(std::move(stats)), randomHues_(random_hues), seed_(seed), tables_(std::move(tables)) {}

// The returned flag is ignored. Only RandomizerException is caught, so any other exception stops
// the whole pass.
void PatchStatColors::patch_data_file(BinaryFile& data_archive, ItemTable&, World&) {
    for (std::uint32_t map = 0; map < MapTable::MAP_COUNT; ++map) {
        try {
            recolor_map_enemies(data_archive, map, stats_, randomHues_, seed_, tables_);
        } catch (const RandomizerException&) {
            // The map stays as it was: the archive changes only at the end.
        }
    }
}

}  // namespace kelmora
