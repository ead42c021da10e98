#pragma once

#include <stdexcept>

namespace kelmora {

// Some checks report with the exact texts of the standard library's own
// errors; these helpers throw them so every caller uses the same words.

// A bounds-checked element read, as std::vector::at reports it.
[[noreturn]] inline void throw_vector_out_of_range() { throw std::out_of_range("vector"); }

// A bounds-checked string access, as std::basic_string reports it.
[[noreturn]] inline void throw_string_out_of_range() { throw std::out_of_range("basic_string"); }

// A missing key, as std::map::at reports it (two blanks after the colon).
[[noreturn]] inline void throw_map_key_not_found() { throw std::out_of_range("map::at:  key not found"); }

// Looks a key up in a map-like container and throws the map's own text when
// it is absent.
template <typename Map, typename Key>
auto& map_at(Map& map, const Key& key) {
    auto it = map.find(key);
    if (it == map.end()) throw_map_key_not_found();
    return it->second;
}

}  // namespace kelmora
