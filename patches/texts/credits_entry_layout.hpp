#pragma once

#include <cstdint>
#include <string_view>

namespace kelmora {

// The layout of the randomizer's credit entry in CLOSING.EXE (file offsets;
// the file loads at 0x80020000 after its 2048-byte header).
namespace credits_entry {

inline constexpr std::uint32_t NAME_OFFSET = 2992;
inline constexpr std::uint32_t NAME_SPACE = 74;  // zeroed, so a zero byte ends the name
inline constexpr std::uint32_t TITLE_OFFSET = 3332;
inline constexpr std::string_view TITLE = "RANDOMIZER ";
inline constexpr std::uint32_t TITLE_POINTER_OFFSET = 66624;
inline constexpr std::uint32_t TITLE_ADDRESS = 0x80020504;
inline constexpr std::uint32_t NAME_POINTER_OFFSET = 66632;
inline constexpr std::uint32_t NAME_ADDRESS = 0x800203B0;
inline constexpr std::uint32_t CLEARED_ENTRIES_OFFSET = 66636;
inline constexpr std::uint32_t CLEARED_ENTRIES_SIZE = 40;

}  // namespace credits_entry

}  // namespace kelmora
