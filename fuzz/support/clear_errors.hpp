#pragma once

// What the randomizer may answer to a hostile input besides a result: its
// own errors, the JSON library's errors and the standard library's
// out-of-range texts that some of its checks use on purpose. Anything else
// that escapes (an allocation failure, a length error, another exception)
// reaches libFuzzer as an uncaught exception and counts as a finding.

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "base/randomizer_exception.hpp"

namespace fuzz {

// Runs the step; true when it gave a result, false when it ended in one of
// the clear errors above.
template <typename Step>
bool result_or_clear_error(Step&& step) {
    try {
        step();
        return true;
    } catch (const kelmora::RandomizerException&) {
    } catch (const nlohmann::json::exception&) {
    } catch (const std::out_of_range&) {
    }
    return false;
}

}  // namespace fuzz
