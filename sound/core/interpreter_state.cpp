#include "core/interpreter.hpp"

#include <iostream>

namespace sound {

CpuState cpu{};
std::array<uint8_t, RAM_BYTES> ram{};
std::array<uint8_t, SCRATCHPAD_BYTES> scr{};
uint32_t xfer_addr = 0;
std::vector<uint8_t> g_exe;
std::vector<uint8_t> g_sound;
int32_t g_dead = 0;
uint8_t g_inside = 0;
std::ostream* g_log = nullptr;
uint64_t g_sample = 0;
std::ostream* g_fault_stream = &std::cerr;

}  // namespace sound
