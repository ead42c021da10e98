#pragma once

#include <array>
#include <string_view>

namespace kelmora {

// The words of the hash sentence, in drawing order: item, place and
// character names of the game. "Magic" stands twice (positions 35 and 74).
inline constexpr std::array<std::string_view, 148> HASH_WORDS = {
    "Dagger", "Sword", "Fiend", "Blade", "Holy", "Hunters", "Bow", "Willow", "Spirit", "Wand",
    "Legend", "Iron", "Steel", "Flail", "Ice", "Cloth", "Armor", "Ancient", "Silver", "Short",
    "Boots", "Long", "Merman", "Charm", "Spring", "Bean", "Sand", "Cape", "Aqua", "Broken", "Bomb",
    "Herbs", "Strength", "Elixyr", "Magic", "Wonder", "Essence", "Tonic", "Earth", "Water", "Fire",
    "Wind", "Scroll", "Book", "Ring", "Armlet", "Recovery", "Secret", "Pass", "Power", "Glove",
    "Elevator", "Key", "Crest", "Ruby", "Sapphire", "Chest", "Topaz", "Agate", "Garnet", "Emerald",
    "Diamond", "Gilder", "Sluice", "Bouquet", "Small", "Letter", "Tree", "Gem", "Zolist", "Stone",
    "Gilded", "Falcon", "Magic", "Seed", "Runes", "Elna", "Curious", "Life", "Vessel",
    "Dreamwalker", "Dream", "Nightmare", "Inoa", "Torla", "Murgg", "Crystal", "Megalith", "Crypt",
    "Manor", "Desert", "Despair", "Cliff", "Madness", "Shrine", "Lake", "Berue", "Casino",
    "Underground", "Waterway", "Gazeck", "Lair", "Tarn", "Coal", "Mine", "Sara", "Coastal", "Cave",
    "Reptile", "Magyscar", "Sanctuary", "Fairy", "Pond", "Golem", "Dragon", "Kelmora", "Meia",
    "Giles", "Lutas", "Merrick", "Jess", "Olga", "Oak", "Nava", "Ronan", "Melzas", "Lars",
    "Bonaire", "Nadia", "Kline", "Wendell", "Olen", "Nirude", "Zazan", "Wilda", "Nestus", "Zorgia",
    "Elene", "Lurvy", "Kohei", "Vul", "Jeal", "Uma", "Mountain", "Bergus", "Roulette", "Cephas",
    "Stenia",
};

}  // namespace kelmora
