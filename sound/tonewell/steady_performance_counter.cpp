// The performance counter over the system's steady clock, in nanoseconds.

#include "tonewell/performance_counter.hpp"

#include <chrono>

namespace sound::tonewell {

int64_t performance_counter() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t performance_frequency() { return 1'000'000'000; }

}  // namespace sound::tonewell
