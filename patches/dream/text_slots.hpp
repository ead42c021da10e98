#pragma once

#include <cstdint>
#include <string>

#include "patches/dream/map_script_insertion.hpp"

namespace kelmora {

// The text table of a map (its last section) starts with 128 slots of u16
// offsets from the start of the section; a slot's text is the NUL-ended
// byte string at its offset.
inline constexpr std::uint32_t TEXT_SLOT_COUNT = 128;

// Takes the lowest text slot that no script refers to and that holds no
// text of its own (offset 0, or an offset of at least 256 that points
// inside the map at an empty text or at "#Disuse", "\C#Disuse",
// "\D#Disuse", "\E#Disuse" or "\F#Disuse"), appends the text word-wrapped
// (Textbox) with the suffix and a NUL byte to the map, points the slot at
// it and marks it in use. Returns the slot.
//
// Fails through require_map_format with "no unused text slot" or, when the
// text's NUL would lie 0x7FFF or more bytes after the start of the text
// table, "text signed pointer capacity"; nothing is written then. Textbox
// failures pass through.
std::uint32_t allocate_text_slot(TextSlotContext& context, const std::string& text, const std::string& suffix);

}  // namespace kelmora
