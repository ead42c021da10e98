#include "patches/dream/map_script_insertion.hpp"

#include <algorithm>
#include <vector>

#include "gamefiles/map_archive.hpp"
#include "gamefiles/map_format.hpp"
#include "gamefiles/map_object_section.hpp"

namespace kelmora {

namespace {

// The map whose object section grows in place.
constexpr std::uint32_t IN_PLACE_MAP = 10;

constexpr std::size_t ROOT_TABLE_COUNT = 6;
constexpr std::size_t TABLE_B = 1;
constexpr std::size_t TABLE_F = 5;
constexpr std::uint32_t FIRST_ROOT_WORD = SpriteHeader::SCRIPT_ROOTS;  // word 6: table A
constexpr std::uint32_t LAST_ROOT_WORD = 11;                           // table F
// Roots and text offsets are signed 16-bit numbers.
constexpr std::uint32_t SIGNED_LIMIT = 0x8000;
// Table B holds at most this many roots with the new one.
constexpr std::size_t TABLE_B_CAPACITY = 128;
// The entity list is examined for at most this many records.
constexpr std::uint32_t ENTITY_RECORD_LIMIT = 128;
// Events at most before the new one.
constexpr std::uint32_t EVENT_LIMIT = 63;
constexpr std::uint8_t SCRIPT_EVENT_BIT = 0x80;
constexpr std::uint8_t SCRIPT_FILL = 0xFF;

// Text references in code: 0x0D, or 0x5C and one more byte, then a byte
// with bit 7 set whose low 7 bits are the slot.
constexpr std::uint8_t TEXT_CODE = 0x0D;
constexpr std::uint8_t TEXT_CODE_WITH_ARGUMENT = 0x5C;
constexpr std::uint8_t TEXT_SLOT_MARK = 0x80;
constexpr std::uint8_t TEXT_SLOT_BITS = 0x7F;

// Where a definition's four leading words end, at the least.
constexpr std::uint32_t SPRITE_DEFINITION_HEAD = 32;

using Words = std::array<std::uint32_t, SpriteHeader::WORD_COUNT>;

Words read_words(const ByteArray& section) {
    Words words{};
    for (std::uint32_t i = 0; i < words.size(); ++i) words[i] = section.get_long(4 * i);
    return words;
}

std::int16_t read_root(const ByteArray& section, std::uint32_t position) {
    return static_cast<std::int16_t>(section.get_word(position));
}

// The script area of a section, checked, with the new root in table B.
struct ScriptArea {
    Words words{};
    std::uint32_t codeStart = 0;
    ByteArray code;
    std::array<std::vector<std::int16_t>, ROOT_TABLE_COUNT> tables;
    std::uint32_t newIndex = 0;  // of the new script in table B
    std::uint32_t growth = 0;    // of the root tables, in bytes

    // Start and end of a table as the section holds it.
    std::uint32_t table_start(std::size_t table) const { return words[FIRST_ROOT_WORD + table]; }
    std::uint32_t table_end(std::size_t table) const {
        return table == TABLE_F ? codeStart : words[FIRST_ROOT_WORD + table + 1];
    }
    std::uint32_t tables_size() const {
        std::uint32_t size = 0;
        for (const auto& table : tables) size += static_cast<std::uint32_t>(2 * table.size());
        return size;
    }
};

void check_words(const Words& w, std::uint32_t section_size) {
    require_map_format(w[0] <= w[1] && w[1] <= w[2] && w[2] <= section_size && w[6] >= SpriteHeader::SIZE,
                       "sprite lists");
    for (std::uint32_t k = FIRST_ROOT_WORD; k < LAST_ROOT_WORD; ++k) require_map_format(w[k] <= w[k + 1], "script order");
}

// The lowest place a positive root points at, or word 0. Table F runs up to
// the code start as it is lowered.
std::uint32_t find_code_start(const ByteArray& section, const Words& w) {
    std::uint32_t start = w[0];
    const auto lower = [&](std::int16_t root) {
        if (root > 0 && w[FIRST_ROOT_WORD] + static_cast<std::uint32_t>(root) < start) {
            start = w[FIRST_ROOT_WORD] + static_cast<std::uint32_t>(root);
        }
    };
    for (std::uint32_t p = w[FIRST_ROOT_WORD]; p < w[LAST_ROOT_WORD]; p += 2) {
        const std::int16_t root = read_root(section, p);
        require_map_format(root >= 0, "negative root");
        lower(root);
    }
    for (std::uint32_t p = w[LAST_ROOT_WORD]; p < start; p += 2) {
        const std::int16_t root = read_root(section, p);
        require_map_format(root >= 0, "negative F root");
        lower(root);
    }
    require_map_format(w[LAST_ROOT_WORD] <= start && start <= w[0] && start % 2 == 0, "code boundary");
    return start;
}

// The text slots that the code refers to.
std::set<std::uint32_t> text_slots_in_use(const ByteArray& code) {
    std::set<std::uint32_t> slots;
    const auto length = static_cast<std::uint32_t>(code.size());
    for (std::uint32_t k = 0; k < length; ++k) {
        std::uint32_t d = 0;
        if (code[k] == TEXT_CODE) d = 1;
        else if (code[k] == TEXT_CODE_WITH_ARGUMENT) d = 2;
        else continue;
        if (k + d < length && (code[k + d] & TEXT_SLOT_MARK) != 0) slots.insert(code[k + d] & TEXT_SLOT_BITS);
    }
    return slots;
}

// Reads the root tables, adds the new root to table B (after a 0 root when
// it is empty) and moves every positive root by the tables' growth.
void add_new_root(const ByteArray& section, ScriptArea& area) {
    const std::uint32_t w6 = area.words[FIRST_ROOT_WORD];
    for (std::size_t t = 0; t < ROOT_TABLE_COUNT; ++t) {
        for (std::uint32_t p = area.table_start(t); p < area.table_end(t); p += 2) {
            const std::int16_t root = read_root(section, p);
            if (root != 0) {
                const std::uint32_t target = w6 + static_cast<std::uint32_t>(root);
                require_map_format(area.codeStart <= target && target < area.words[0], "script root bounds");
            }
            area.tables[t].push_back(root);
        }
    }
    std::vector<std::int16_t>& table_b = area.tables[TABLE_B];
    area.growth = 2;
    if (table_b.empty()) {
        table_b.push_back(0);
        area.growth = 4;
    }
    require_map_format(table_b.size() < TABLE_B_CAPACITY, "B hook capacity");
    area.newIndex = static_cast<std::uint32_t>(table_b.size());
    table_b.push_back(0);
    for (auto& table : area.tables) {
        for (std::int16_t& root : table) {
            if (root <= 0) continue;
            require_map_format(static_cast<std::uint32_t>(root) < SIGNED_LIMIT - area.growth, "script signed capacity");
            root = static_cast<std::int16_t>(root + area.growth);
        }
    }
    const auto new_root = area.tables_size() + static_cast<std::uint32_t>(area.code.size());
    require_map_format(new_root < SIGNED_LIMIT, "new process signed capacity");
    table_b[area.newIndex] = static_cast<std::int16_t>(new_root);
}

// The new script area: the root tables, the code, the script and 0xFF bytes
// until (its length - padding_base) is a multiple of 4.
ByteArray script_area_bytes(const ScriptArea& area, const ByteArray& script, std::uint32_t padding_base) {
    ByteArray bytes;
    for (const auto& table : area.tables) {
        for (const std::int16_t root : table) bytes.add_word(static_cast<std::uint16_t>(root));
    }
    bytes.add_bytes(area.code);
    bytes.add_bytes(script);
    while ((bytes.size() - padding_base) % 4 != 0) bytes.add_byte(SCRIPT_FILL);
    return bytes;
}

// Words 6 to 11 for root tables that start at `start`.
void set_root_words(Words& words, const ScriptArea& area, std::uint32_t start) {
    words[FIRST_ROOT_WORD] = start;
    for (std::size_t t = 0; t + 1 < ROOT_TABLE_COUNT; ++t) {
        words[FIRST_ROOT_WORD + t + 1] = words[FIRST_ROOT_WORD + t] + static_cast<std::uint32_t>(2 * area.tables[t].size());
    }
}

void write_words(ByteArray& section, const Words& words, std::uint32_t first, std::uint32_t last) {
    for (std::uint32_t i = first; i <= last; ++i) section.set_long(4 * i, words[i]);
}

// Where the entity list ends, the first 4 bytes of its end record included.
std::uint32_t entity_list_end(const ByteArray& section, const Words& w) {
    std::uint32_t p = w[0];
    for (std::uint32_t n = 0; n < ENTITY_RECORD_LIMIT; ++n) {
        require_map_format(p + 4 <= w[1], "entity terminator");
        if (section.get_byte(p + ENTITY_END_MARK) == 0 && section.get_byte(p + ENTITY_END_MARK + 1) == 0) {
            return p + LIST_END_SIZE;
        }
        p += ENTITY_RECORD_SIZE;
    }
    return w[0] + ENTITY_RECORD_LIMIT * ENTITY_RECORD_SIZE;
}

// The position of the event list's end record.
std::uint32_t event_list_end(const ByteArray& section, std::uint32_t start) {
    std::uint32_t p = start;
    std::uint32_t count = 0;
    for (;;) {
        require_map_format(std::uint64_t{p} + 4 <= section.size(), "event list capacity");
        if (section.get_long(p) == 0) break;
        ++count;
        p += EVENT_RECORD_SIZE;
    }
    require_map_format(count <= EVENT_LIMIT, "event list capacity");
    return p;
}

ByteArray event_record(const TriggerRectangle& rectangle, std::uint32_t script_index) {
    ByteArray record(rectangle.begin(), rectangle.end());
    record.add_byte(script_index | SCRIPT_EVENT_BIT);
    record.resize(EVENT_RECORD_SIZE, 0);
    return record;
}

// The section with the new script area and the three lists appended.
void append_script(ByteArray& section, ScriptArea& area, const ByteArray& script, const TriggerRectangle& rectangle) {
    const Words old = area.words;
    const auto end = static_cast<std::uint32_t>(section.size());
    const ByteArray new_area = script_area_bytes(area, script, 0);
    const ByteArray entities = section.slice(old[0], entity_list_end(section, old));
    const ByteArray block = section.slice(old[1], old[2]);
    const std::uint32_t events_end = event_list_end(section, old[2]);
    ByteArray events = section.slice(old[2], events_end);
    events.add_bytes(event_record(rectangle, area.newIndex));
    events.add_long(0);

    Words words = old;
    set_root_words(words, area, end);
    words[0] = end + static_cast<std::uint32_t>(new_area.size());
    words[1] = words[0] + static_cast<std::uint32_t>(entities.size());
    words[2] = words[1] + static_cast<std::uint32_t>(block.size());
    section.add_bytes(new_area);
    section.add_bytes(entities);
    section.add_bytes(block);
    section.add_bytes(events);
    write_words(section, words, 0, LAST_ROOT_WORD);
    require_map_format(section.size() % 4 == 0, "cluster alignment");
}

// Adds `length` to every pointer of the section that points at or past
// `first_moved`: the twelve header words, the sprite table's entries, the
// four leading words of each sprite definition and the offset list at word 4
// up to its zero word.
void move_sprite_pointers(ByteArray& section, std::uint32_t first_moved, std::uint32_t length) {
    const auto size = static_cast<std::uint32_t>(section.size());
    const std::uint32_t sprite_table = section.get_long(4 * SpriteHeader::SPRITE_TABLE);
    const std::uint32_t offset_list = section.get_long(4 * SpriteHeader::SPRITE_TABLE_END);
    const std::uint32_t palette_table = section.get_long(4 * SpriteHeader::PALETTE_TABLE);

    std::set<std::uint32_t> pointers;
    for (std::uint32_t i = 0; i < SpriteHeader::WORD_COUNT; ++i) pointers.insert(4 * i);
    for (std::uint32_t p = sprite_table; p < offset_list; p += 4) {
        pointers.insert(p);
        const std::uint32_t definition = section.get_long(p);
        if (static_cast<std::int32_t>(definition) <= 0) continue;
        require_map_format(std::uint64_t{definition} + SPRITE_DEFINITION_HEAD <= size, "sprite pointer bounds");
        for (std::uint32_t k = 0; k < SPRITE_DEFINITION_POINTERS; ++k) pointers.insert(definition + 4 * k);
    }
    for (std::uint32_t p = offset_list; p < palette_table; p += 4) {
        pointers.insert(p);
        if (section.get_long(p) == 0) break;
    }

    for (const std::uint32_t p : pointers) {
        const std::uint32_t value = section.get_long(p);
        if (static_cast<std::int32_t>(value) > 0 && value >= first_moved) {
            require_map_format(value <= size, "relative pointer bounds");
            section.set_long(p, value + length);
        }
    }
}

// The section with the script area and the event list grown where they end.
void insert_script(ByteArray& section, ScriptArea& area, const ByteArray& script, const TriggerRectangle& rectangle) {
    Words words = read_words(section);
    const std::uint32_t w0 = words[0];
    const std::uint32_t w6 = words[FIRST_ROOT_WORD];
    const ByteArray new_area = script_area_bytes(area, script, w0 - w6);
    const auto growth = static_cast<std::uint32_t>(new_area.size()) - (w0 - w6);
    relocate_sprite_pointers(section, w0, ByteArray(growth, SCRIPT_FILL));
    section.set_bytes(w6, new_area);
    set_root_words(words, area, w6);
    write_words(section, words, FIRST_ROOT_WORD, LAST_ROOT_WORD);

    // The new record goes in front of the list's end record. Pointers at the
    // end record move with it, but when the list is empty the end record is
    // where the list starts: pointers there (word 2, and word 1 when no block
    // lies before the list) point at the list and stay, so that the new
    // record becomes its first.
    const std::uint32_t events_start = section.get_long(4 * SpriteHeader::EVENT_LIST);
    const std::uint32_t events_end = event_list_end(section, events_start);
    const ByteArray record = event_record(rectangle, area.newIndex);
    move_sprite_pointers(section, events_end == events_start ? events_end + 1 : events_end,
                         static_cast<std::uint32_t>(record.size()));
    section.insert(section.begin() + events_end, record.begin(), record.end());
}

}  // namespace

void add_map_script(BinaryFile& archive, std::uint32_t map, const TriggerRectangle& rectangle,
                    const ScriptEmitter& emitter) {
    const std::uint32_t map_start = archive.get_long(40 + 4 * map);
    const std::uint32_t map_end = archive.get_long(44 + 4 * map);
    TextSlotContext context;
    context.mapBytes = checked_slice(archive, map_start, map_end);
    // The map only grows here, and no larger map can be written back: one
    // this large is damaged, and reading its lists and texts would take
    // time and memory far beyond its size.
    require_map_format(context.mapBytes.size() <= MAP_LOADER_CAPACITY, "map loader capacity");
    context.mapSections = parse_map_header(context.mapBytes);
    const std::uint32_t section_start = context.mapSections.offsets[MapHeader::OBJECT_SECTION];
    const std::uint32_t section_end = context.mapSections.offsets[MapHeader::TEXTURE_SECTION];
    ByteArray section = checked_slice(context.mapBytes, section_start, section_end);
    const auto old_section_size = static_cast<std::uint32_t>(section.size());

    ScriptArea area;
    area.words = read_words(section);
    check_words(area.words, old_section_size);
    area.codeStart = find_code_start(section, area.words);
    area.code = section.slice(area.codeStart, area.words[0]);
    context.slotsInUse = text_slots_in_use(area.code);

    const ByteArray script = emitter(context);

    add_new_root(section, area);
    if (map == IN_PLACE_MAP) {
        entity_list_end(section, area.words);
        insert_script(section, area, script, rectangle);
    } else {
        append_script(section, area, script, rectangle);
    }

    const ByteArray& old_map = context.mapBytes;
    ByteArray new_map = old_map.slice(0, section_start);
    new_map.add_bytes(section);
    new_map.add_bytes(old_map.slice(section_end, static_cast<std::uint32_t>(old_map.size())));
    const std::uint32_t growth = static_cast<std::uint32_t>(section.size()) - old_section_size;
    for (std::size_t i = MapHeader::TEXTURE_SECTION; i < MapHeader::SECTION_COUNT; ++i) {
        new_map.set_long(static_cast<std::uint32_t>(4 * i), context.mapSections.offsets[i] + growth);
    }
    replace_map_blob(archive, map, new_map);
}

void relocate_sprite_pointers(ByteArray& section, std::uint32_t position, const ByteArray& bytes) {
    move_sprite_pointers(section, position, static_cast<std::uint32_t>(bytes.size()));
    section.insert(section.begin() + position, bytes.begin(), bytes.end());
}

}  // namespace kelmora
