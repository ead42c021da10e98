#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <set>

#include "gamefiles/binary_file.hpp"
#include "gamefiles/map_header.hpp"

namespace kelmora {

// Adding an event script to a map of the data archive.
//
// The script area of an object section (see gamefiles/map_object_section.hpp)
// runs from sprite header word 6 up to word 0. It starts with six tables of
// signed 16-bit roots back to back: A from word 6, B from word 7, C, D, E
// from words 8, 9 and 10, and F from word 11 up to the code start. A root
// is the distance from word 6 to the first byte of a script, 0 for none.
// The code start is the lowest place a positive root points at (word 0 when
// none points lower); the code runs from there up to word 0. An event
// record names its script by its index in table B, OR 0x80.

// What a script emitter may use and change: the text slots that the map's
// scripts refer to, the working copy of the whole map (texts are appended to
// its end) and its header, whose word 6 locates the text table.
struct TextSlotContext {
    std::set<std::uint32_t> slotsInUse;
    ByteArray mapBytes;
    MapHeader mapSections;
};

// Gives the bytes of the new script; may add texts through
// allocate_text_slot meanwhile. Called once per add_map_script.
using ScriptEmitter = std::function<ByteArray(TextSlotContext&)>;

// The four bytes of a trigger rectangle: x1, y1, x2, y2 in squares.
using TriggerRectangle = std::array<std::uint8_t, 4>;

// Adds a script from the emitter to the map, with an event that runs it on
// the trigger rectangle, and writes the map back with replace_map_blob.
//
// The object section grows at its end by a new script area (the root
// tables with the new root in table B, the old code, the new script, 0xFF
// bytes to a whole word), a copy of the entity list, of the block from word
// 1 to word 2 and of the event list with the new event; header words 0, 1,
// 2 and 6 to 11 point at them, everything else stays where it was. Map 10
// alone grows in place instead (see relocate_sprite_pointers).
//
// Failures come before the archive changes: RandomizerException "Dream
// prompt: " and the check's word (from the map's layout, the capacities
// of the tables and lists, and the emitter's), or std::out_of_range for a
// read past the map or its object section. A map larger than the map
// loader takes fails with "map loader capacity" before its sections are
// read, as it could not be written back.
void add_map_script(BinaryFile& archive, std::uint32_t map, const TriggerRectangle& rectangle,
                    const ScriptEmitter& emitter);

// Inserts the bytes into an object section at `position` and adds their
// length to every pointer that points at or past it: the twelve header
// words, the sprite table's entries, the four leading words of each sprite
// definition and the offset list at word 4 up to its zero word. Fails with
// "Dream prompt: sprite pointer bounds" when a definition runs past the
// section and "Dream prompt: relative pointer bounds" when a pointer does.
void relocate_sprite_pointers(ByteArray& section, std::uint32_t position, const ByteArray& bytes);

}  // namespace kelmora
