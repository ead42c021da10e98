// A permalink from another player: reading it ends in a settings record or
// a clear error, and what it accepts writes a permalink that reads back to
// the same settings.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/randomizer_settings.hpp"
#include "support/clear_errors.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    kelmora::RandomizerSettings settings;
    if (!fuzz::result_or_clear_error([&] { settings.apply_permalink(text); })) return 0;

    // Writing normalises what the text may spell in several ways; from then
    // on a permalink must read back to itself.
    const std::string written = settings.to_permalink();
    kelmora::RandomizerSettings again;
    std::string copy = written;
    again.apply_permalink(copy);
    if (again.to_permalink() != written) std::abort();
    return 0;
}
