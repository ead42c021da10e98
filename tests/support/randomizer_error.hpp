#pragma once

#include <string>

#include "base/randomizer_exception.hpp"
#include "support/caught_message.hpp"

namespace kelmora {

// The message of the RandomizerException that `action` throws, or "" when
// it throws none.
template <typename Action>
std::string randomizer_error(Action&& action) {
    return caught_message<RandomizerException>(action);
}

}  // namespace kelmora
