#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "gamefiles/ez_codec.hpp"

namespace {

constexpr std::size_t BLOCK_SIZE = 256 * 1024;

// 256 KiB shaped like texture pages of 4-bit pixels: rows of 128 bytes that
// mostly repeat the row above or a row of the same tile, with runs of one
// colour and some noise.
kelmora::ByteArray texture_like_block() {
    std::mt19937 generator(2024);
    kelmora::ByteArray data;
    data.reserve(BLOCK_SIZE);
    constexpr std::size_t ROW = 128;
    while (data.size() < BLOCK_SIZE) {
        const std::uint32_t kind = generator() % 8;
        if (data.size() >= 16 * ROW && kind < 4) {
            // The row above or one from further up, with a few pixels changed.
            const std::size_t back = ROW * (kind == 0 ? 1 + generator() % 16 : 1);
            const std::size_t start = data.size();
            for (std::size_t k = 0; k < ROW; ++k) data.push_back(data[start + k - back]);
            for (std::uint32_t k = generator() % 4; k > 0; --k) data[start + generator() % ROW] = generator() & 0xFF;
        } else if (kind < 6) {
            const auto colour = static_cast<std::uint8_t>((generator() % 16) * 0x11);
            data.insert(data.end(), ROW, colour);
        } else {
            for (std::size_t k = 0; k < ROW; ++k) data.push_back(static_cast<std::uint8_t>(generator() % 4 * 0x11 + 0x9C));
        }
    }
    data.resize(BLOCK_SIZE);
    return data;
}

const kelmora::ByteArray HEADER = {0x45, 0x5A, 0x00, 0x00, 0x00, 0x00};

void BM_EzEncode(benchmark::State& state) {
    const kelmora::ByteArray data = texture_like_block();
    for (auto _ : state) benchmark::DoNotOptimize(kelmora::ez_encode(data, HEADER));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
    state.counters["encoded_bytes"] = static_cast<double>(kelmora::ez_encode(data, HEADER).size());
}

void BM_EzDecode(benchmark::State& state) {
    const kelmora::ByteArray data = texture_like_block();
    const kelmora::ByteArray block = kelmora::ez_encode(data, HEADER);
    for (auto _ : state) benchmark::DoNotOptimize(kelmora::ez_decode(block, 0x40000));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

BENCHMARK(BM_EzEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EzDecode)->Unit(benchmark::kMicrosecond);

}  // namespace
