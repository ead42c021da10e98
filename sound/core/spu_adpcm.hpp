#pragma once

// Decoding of the sound chip's 16-byte ADPCM blocks.

#include "core/spu.hpp"

#include <cstdint>

namespace sound {

// Flag bits of a block's byte 1.
inline constexpr uint8_t SPU_BLOCK_END = 0x01;
inline constexpr uint8_t SPU_BLOCK_REPEAT = 0x02;
inline constexpr uint8_t SPU_BLOCK_LOOP_START = 0x04;

// Samples in one block.
inline constexpr int SPU_BLOCK_SAMPLES = 28;

// The chip's filter pairs, by filter number.
inline constexpr int16_t SPU_FILTER_0[5] = {0, 60, 115, 98, 122};
inline constexpr int16_t SPU_FILTER_1[5] = {0, 0, -52, -55, -60};

// The block header's shift (13-15 act as 12) and filter (5 and up act as 0).
inline int spu_block_shift(uint8_t header) { return (header & 0xF) > 12 ? 12 : header & 0xF; }
inline int spu_block_filter(uint8_t header) { return header >= 0x50 ? 0 : header >> 4; }

// Decodes the 28 samples of a 16-byte block into out, carrying the filter
// history on from hist1 (the last sample decoded) and hist2 (the one before).
void decode_samples(const uint8_t* block, int16_t& hist1, int16_t& hist2, int16_t* out);

// One block to decode among others: where it is, its voice's filter history
// (moved on by the decode) and where its samples go.
struct BlockDecode {
    const uint8_t* block;
    int16_t* hist1;
    int16_t* hist2;
    int16_t* out;  // room for 32 samples: four more than the block's are written
};

// The most blocks decode_blocks takes at once.
inline constexpr int BLOCK_LANES = 8;

// Decodes count blocks (at most BLOCK_LANES) of different voices, side by
// side, as decode_samples would one after the other.
void decode_blocks(const BlockDecode* jobs, int count);

// Decodes the block at a sound-RAM address (at most 0x7FFF0) into the voice's
// samples: the last three samples of the old block move to prev_tail and the
// filter history carries on from the voice's hist1 and hist2.
void decode_block(SpuVoice& voice, uint32_t address);

}  // namespace sound
