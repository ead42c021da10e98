#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kelmora {

// The purchase lines of the two gold shops that PatchApplyShopsText
// rewrites from the item placed in each shop slot, in the order it writes
// them. The lines of one map share one read and one write-back of its
// table; their sources are looked up, in the order the lines first name
// them, before the table is read.
//
// An offer is `beforeName`, the item's name, `afterName`, the item's gold
// value in decimal and `afterPrice`, word-wrapped; a receipt is
// `beforeName`, the name and `afterName`, stored as it is.
struct ShopLine {
    std::uint32_t map;
    std::string_view source;
    std::uint32_t slot;
    bool offer;
    std::string_view beforeName;
    std::string_view afterName;
    std::string_view afterPrice;
};

inline constexpr std::uint32_t NAOMI_SHOP_MAP = 258;
inline constexpr std::uint32_t LURVY_SHOP_MAP = 398;

inline constexpr ShopLine SHOP_LINES[] = {
    {NAOMI_SHOP_MAP, "Naomi's Shop: Item #1 (Herbs)", 1, true, "\\DIf you'd like to purchase ", ", the cost will be ",
     " Gilder. Is that satisfactory? \\0100\\Y"},
    {NAOMI_SHOP_MAP, "Naomi's Shop: Item #2 (Strength Tonic)", 2, true, "\\DAh, yes! ",
     "! The prime choice of adventurers such as yourself! It costs, ", " Gilder, ok? \\0100\\Y"},
    {NAOMI_SHOP_MAP, "Naomi's Shop: Item #3 (Magic Elixyr)", 3, true, "\\D", "! For just ",
     " Gilder, it can be put to work to make all your dreams come true! Want it? \\0100\\Y"},
    {NAOMI_SHOP_MAP, "Naomi's Shop: Item #4 (Life Vessel)", 4, true, "\\D",
     "! Hmm, pricey, but a prime choice for the especially discriminating. It's ", " Gilder, ok? \\0100\\Y"},
    {NAOMI_SHOP_MAP, "Naomi's Shop: Item #4 (Life Vessel)", 57, false, "\\BReceived a ", ".", ""},
    {LURVY_SHOP_MAP, "Lurvy's Shop: Item #1 (Herbs)", 7, true, "\\CThat there ", "'ll run you ",
     " Gilder. Okay? \\0100\\Y"},
    {LURVY_SHOP_MAP, "Lurvy's Shop: Item #2 (Strength Tonic)", 8, true, "\\C", "'ll run ya ",
     " Gilder these days. Soun' like a deal?\\0100\\Y"},
    {LURVY_SHOP_MAP, "Lurvy's Shop: Item #3 (Strength Elixyr)", 34, true, "\\C", " costs ",
     " Gilder 'round here.\\0100\\Y"},
    {LURVY_SHOP_MAP, "Lurvy's Shop: Item #4 (Magic Elixyr)", 9, true, "\\C", " costs ",
     " Gilder. Ya still in the market for one?\\0100\\Y"},
    {LURVY_SHOP_MAP, "Lurvy's Shop: Item #5 (Leather Armor)", 17, true, "\\CThat there's a ",
     ". It's a steal of a deal, at only ", " Gilder. Deal?\\0100\\Y"},
    {LURVY_SHOP_MAP, "Lurvy's Shop: Item #5 replacement when bought once (Life Vessel)", 18, true,
     "\\CI don't need that ", ". ", " Gilder'n the thing's yurs. Want it?\\0100\\Y"},
    {LURVY_SHOP_MAP, "Lurvy's Shop: Item #5 replacement when bought twice (Wonder Essence)", 19, true, "\\C",
     ", hm? How 'bout ", " Gilder?\\0100\\Y"},
    {LURVY_SHOP_MAP, "Lurvy's Shop: Item #5 (Leather Armor)", 35, false, "\\BReceived ", ".", ""},
    {LURVY_SHOP_MAP, "Lurvy's Shop: Item #5 replacement when bought once (Life Vessel)", 36, false, "\\BReceived ",
     ".", ""},
};

// Bytes written into the data archive beside the slots of Merrick's shop
// (the first four rows) and of Lurvy's shop, without looking at what was
// there.
struct ShopByteEdit {
    std::uint32_t offset;
    std::uint8_t count;
    std::array<std::uint8_t, 4> bytes;
};

inline constexpr ShopByteEdit SHOP_BYTE_EDITS[] = {
    {32242130, 4, {0x00, 0x00, 0x00, 0x00}}, {32242152, 1, {0x00}}, {32242172, 1, {0x00}},
    {32242192, 1, {0x00}},                   {90963098, 3, {0x02, 0x08, 0x00}}, {90963129, 3, {0x02, 0x0A, 0x00}},
    {90963143, 3, {0x02, 0x09, 0x00}},       {90963152, 3, {0x02, 0x04, 0x00}},
};

}  // namespace kelmora
