#pragma once

// Which voices of the sound chip sound: those whose envelope level, read
// through the chip's registers, is not 0.

#include <cstdint>

namespace sound {

// Bit v is set when voice v's envelope level is not 0.
uint32_t sounding_voice_mask();

}  // namespace sound
