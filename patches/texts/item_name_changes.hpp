#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kelmora {

// The dialogue lines that name the item a character hands over or a prize
// holds, and how PatchFixItemNamesInTextboxes makes them name the item now
// placed there.

// The places whose item the lines name.
enum class NamedSource : std::uint8_t {
    NONE,
    KING_SNOW,
    NIRUDE_CHEST,
    NIRUDE_MIMING,
    WHEEL_CHEST,
    WHEEL_REWARD,
    MARK_CHEST,
    MARK_REWARD,
    SLIME_CHEST,
    SLIME_REWARD,
    NAVA_FALLING_ITEM,
    LURVY_ARMOR,
    JESS_FIRST,
    JESS_SECOND,
};

// Display names of the places, by NamedSource (NONE has none).
inline constexpr std::array<std::string_view, 14> NAMED_SOURCE_NAMES = {
    "",
    "Overworld B3: King Snow reward for dying a specified amount of times (Legend Sword)",
    "Nirude's Lair: Boss reward chest (Topaz Crest)",
    "Nirude's Lair: Boss reward item given by Miming (Aqua Cape)",
    "Riverside Casino: 'Wheel of Fortune' chest (Life Vessel)",
    "Riverside Casino: 'Wheel of Fortune' second reward (Gilded Falcon)",
    "Riverside Casino: 'Hit Your Mark' chest (Life Vessel)",
    "Riverside Casino: 'Hit Your Mark' second reward (Gilded Falcon)",
    "Riverside Casino: 'Slime Smash' chest (Life Vessel)",
    "Riverside Casino: 'Slime Smash' second reward (Gilded Falcon)",
    "Nava's Keep: Falling item revealed using Zolist's Stone (Diamond Crest)",
    "Lurvy's Shop: Item obtained after repairing Broken Armor (Ancient Armor)",
    "Inoa: First item in Jess's blue chest (Jess's Letter)",
    "Inoa: Second item in Jess's blue chest (Broken Armor)",
};

// A piece of a new text: the text itself, or, when `name` is set, the name
// of the item placed at that source.
struct TextPiece {
    std::string_view text;
    NamedSource name = NamedSource::NONE;
};

constexpr TextPiece literal(std::string_view text) { return {text}; }
constexpr TextPiece name_of(NamedSource source) { return {"", source}; }

// One change: in the text of a slot of a map, the first occurrence of
// `search` is replaced by the pieces joined, or, when `search` is empty,
// the whole text becomes them. The changes of one step share the look-up
// of their places, which comes before the step reads its first map.
struct ItemNameChange {
    std::uint8_t step;
    std::uint32_t map;
    std::uint32_t slot;
    std::string_view search;
    std::array<TextPiece, 4> pieces;
};

inline constexpr ItemNameChange ITEM_NAME_CHANGES[] = {
    {1, 7, 0, "Legendary\\NSword", {name_of(NamedSource::KING_SNOW)}},
    {1, 7, 3, "the Legendary Sword!", {name_of(NamedSource::KING_SNOW)}},
    {2, 17, 34, "the Topaz Crest", {name_of(NamedSource::NIRUDE_CHEST)}},
    {2, 17, 36, "the Aqua Cape", {name_of(NamedSource::NIRUDE_MIMING)}},
    {2, 439, 34, "the Topaz Crest", {name_of(NamedSource::NIRUDE_CHEST)}},
    {2, 439, 36, "the Aqua Cape", {name_of(NamedSource::NIRUDE_MIMING)}},
    {3, 474, 44, "Life Vessel", {name_of(NamedSource::WHEEL_CHEST)}},
    {3, 474, 24, "a Gilded Falcon", {name_of(NamedSource::WHEEL_REWARD)}},
    {3, 473, 20, "Life Vessel", {name_of(NamedSource::MARK_CHEST)}},
    {3, 473, 24, "a Gilded Falcon", {name_of(NamedSource::MARK_REWARD)}},
    {3, 472, 80, "Life Vessel", {name_of(NamedSource::SLIME_CHEST)}},
    {3, 472, 81, "fantastic Gilded\\NFalcon!", {name_of(NamedSource::SLIME_REWARD), literal("!\\N")}},
    {3, 472, 24, "a Gilded Falcon", {name_of(NamedSource::SLIME_REWARD)}},
    {3, 394, 22, "",
     {literal("\\C'Slime Smash' rewards:\\N- "), name_of(NamedSource::SLIME_CHEST), literal("\\N- "),
      name_of(NamedSource::SLIME_REWARD)}},
    {3, 394, 23, "",
     {literal("\\C'Hit Your Mark' rewards:\\N- "), name_of(NamedSource::MARK_CHEST), literal("\\N- "),
      name_of(NamedSource::MARK_REWARD)}},
    {3, 394, 24, "",
     {literal("\\C'Wheel of Fortune' rewards:\\N- "), name_of(NamedSource::WHEEL_CHEST), literal("\\N- "),
      name_of(NamedSource::WHEEL_REWARD)}},
    {4, 432, 70, "the Diamond Crest", {name_of(NamedSource::NAVA_FALLING_ITEM)}},
    {5, 398, 31, "", {literal("\\BReceived "), name_of(NamedSource::LURVY_ARMOR), literal(".")}},
    {6, 260, 13, "", {literal("\\BReceived "), name_of(NamedSource::JESS_FIRST), literal(".")}},
    {6, 260, 15, "", {literal("\\BReceived "), name_of(NamedSource::JESS_SECOND), literal(".")}},
};

}  // namespace kelmora
