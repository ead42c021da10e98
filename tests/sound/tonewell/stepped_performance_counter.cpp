// A performance counter for the tests' build of the playback library: it
// stands still unless a test sets a step, by which it then grows at every
// read. It counts a million a second.

#include "tonewell/performance_counter.hpp"

#include <atomic>

namespace {

std::atomic<int64_t> counter{0};
std::atomic<int64_t> step{0};

}  // namespace

namespace sound::tonewell {

int64_t performance_counter() { return counter.fetch_add(step); }

int64_t performance_frequency() { return 1'000'000; }

}  // namespace sound::tonewell

// Every later read of the counter gives `counts` more than the read before.
extern "C" __attribute__((visibility("default"))) void tonewell_test_counter_step(int64_t counts) { step = counts; }
