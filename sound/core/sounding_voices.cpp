/*
 * Builds the mask one bit per voice, 24 bits in all, reading each voice's envelope-level register.
 */
#include "core/sounding_voices.hpp"

#include "core/spu.hpp"

namespace sound {

uint32_t sounding_voice_mask() {
    uint32_t mask = 0;
    for (int v = 0; v < SPU_VOICE_COUNT; ++v)
        if (spu_read(spu_voice_reg(v, SPU_VOICE_ADSR_LEVEL)) != 0) mask |= 1u << v;
    return mask;
}

}  // namespace sound
