#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace kelmora {

// Every random stream of a generation is a std::mt19937 (the standard
// MT19937, whose output sequence the language standard fixes) seeded from
// the settings seed. The draws below map its outputs by hand: a permalink
// means the exact same draws, so no library distribution or shuffle is used.

// Anything that hands out 32-bit words one call at a time: the Mersenne
// Twister, or a scripted sequence in tests.
template <typename Generator>
concept WordGenerator = requires(Generator generator) {
    { generator() } -> std::convertible_to<uint32_t>;
};

// The randomizer's own shuffle: draws the elements one by one without
// replacement, each position scaled from one output, the remaining elements
// keeping their order. A list of n elements (n >= 2) costs n - 1 outputs,
// shorter lists none.
template <typename T, WordGenerator Generator>
void shuffle_drawing(std::vector<T>& list, Generator& generator) {
    if (list.size() < 2) return;
    std::vector<T> drawn;
    drawn.reserve(list.size());
    while (list.size() >= 2) {
        const auto remaining = static_cast<uint32_t>(list.size());
        const auto word = static_cast<uint32_t>(generator());
        const double scaled = static_cast<double>(word) * 0x1p-32;
        auto position = static_cast<uint32_t>(static_cast<double>(remaining) * scaled);
        // Exact below 2^21 elements; far beyond that the product could round
        // up to the size itself.
        if (position >= remaining) position = remaining - 1;
        drawn.push_back(std::move(list[position]));
        list.erase(list.begin() + position);
    }
    drawn.push_back(std::move(list.front()));
    list = std::move(drawn);
}

// A uniform integer of low..high (low <= high): each attempt keeps the
// fewest low bits of one output that can hold high - low and draws again
// while the value lies beyond the range. A range of one value draws nothing.
template <WordGenerator Generator>
uint32_t uniform_int_draw(Generator& generator, uint32_t low, uint32_t high) {
    const uint32_t span = high - low;
    if (span == 0) return low;
    const int width = std::bit_width(span);
    const uint32_t mask = width == 32 ? 0xFFFFFFFFu : (uint32_t{1} << width) - 1;
    for (;;) {
        const uint32_t value = static_cast<uint32_t>(generator()) & mask;
        if (value <= span) return low + value;
    }
}

// The standard shuffle on top of the uniform draw: for k from 0 to n - 2 a
// draw i over 0..n-1-k, and the elements at k and k + i swap when i is not 0.
template <typename T, WordGenerator Generator>
void standard_shuffle(std::vector<T>& list, Generator& generator) {
    if (list.size() < 2) return;
    const std::size_t count = list.size();
    for (std::size_t k = 0; k + 1 < count; ++k) {
        const uint32_t i = uniform_int_draw(generator, 0, static_cast<uint32_t>(count - 1 - k));
        if (i != 0) std::swap(list[k], list[k + i]);
    }
}

}  // namespace kelmora
