#include "gamefiles/ez_codec.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <tuple>
#include <utility>

#include "gamefiles/ez_format.hpp"

namespace kelmora {

namespace {

constexpr std::size_t NO_POSITION = static_cast<std::size_t>(-1);
constexpr unsigned HASH_BITS = 16;
// Positions are only ever looked up within EZ_MAX_DISTANCE of the current
// one, so the chain links live in a ring of this many slots.
constexpr std::size_t RING = 256;
static_assert(RING > EZ_MAX_DISTANCE);

// The earlier positions of the current stretch, each chained to the one
// before it with the same hash of its three bytes. Walking a chain from its
// head visits every earlier position with the same three bytes, most recent
// first (and others that only share the hash, which the walk skips).
class MatchFinder {
public:
    explicit MatchFinder(const ByteArray& data) : data_(data) { heads_.fill(NO_POSITION); }

    // Forgets every position before `start`.
    void start_stretch(std::size_t start) { stretch_start_ = start; }

    void add(std::size_t x) {
        const std::size_t h = hash(x);
        links_[x % RING] = heads_[h];
        heads_[h] = x;
    }

    // The best copy for position i, no longer than `cap`: its length (0 for
    // none) and position.
    std::pair<std::size_t, std::size_t> longest(std::size_t i, std::size_t cap) const {
        std::size_t best_length = 0;
        std::size_t best_position = 0;
        for (std::size_t p = heads_[hash(i)]; p != NO_POSITION && p >= stretch_start_ && i - p <= EZ_MAX_DISTANCE;
             p = links_[p % RING]) {
            if (!same_key(p, i)) continue;
            std::size_t length = 3;
            while (length < cap && data_[p + length] == data_[i + length]) ++length;
            if (length > best_length) {
                best_length = length;
                best_position = p;
                if (best_length == cap) break;
            }
        }
        return {best_length, best_position};
    }

private:
    std::uint32_t key(std::size_t x) const {
        return std::uint32_t{data_[x]} | std::uint32_t{data_[x + 1]} << 8 | std::uint32_t{data_[x + 2]} << 16;
    }
    std::size_t hash(std::size_t x) const { return (key(x) * 2654435761u) >> (32 - HASH_BITS); }
    bool same_key(std::size_t a, std::size_t b) const { return key(a) == key(b); }

    const ByteArray& data_;
    std::size_t stretch_start_ = 0;
    std::array<std::size_t, std::size_t{1} << HASH_BITS> heads_;
    std::array<std::size_t, RING> links_{};
};

}  // namespace

ByteArray ez_encode(const ByteArray& data, const ByteArray& header) {
    const std::size_t size = data.size();
    ByteArray out;
    out.reserve(header.size() + size + size / 8 + 3);
    out.add_bytes(header);

    auto finder = std::make_unique<MatchFinder>(data);
    std::size_t i = 0;
    while (i < size) {
        if (i % EZ_WINDOW == 0) finder->start_stretch(i);
        const std::size_t room = std::min(EZ_WINDOW - i % EZ_WINDOW, size - i);
        const std::size_t cap = std::min(room, EZ_MAX_LENGTH);

        std::size_t length = 0;
        std::size_t from = 0;
        if (size - i >= 3 && room >= EZ_MIN_LENGTH) std::tie(length, from) = finder->longest(i, cap);

        std::size_t step = 1;
        if (length >= EZ_MIN_LENGTH) {
            out.add_byte(EZ_ESCAPE);
            out.add_byte(static_cast<std::uint32_t>(i - from));
            out.add_byte(static_cast<std::uint32_t>(length));
            step = length;
        } else {
            out.add_byte(data[i]);
            if (data[i] == EZ_ESCAPE) out.add_byte(0);
        }
        for (std::size_t x = i; x < i + step && size - x >= 3; ++x) finder->add(x);
        i += step;
    }
    out.add_byte(EZ_ESCAPE);
    out.add_byte(EZ_END_DISTANCE);
    out.add_byte(0);
    return out;
}

}  // namespace kelmora
