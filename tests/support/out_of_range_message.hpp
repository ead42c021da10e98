#pragma once

#include <stdexcept>
#include <string>

#include "support/caught_message.hpp"

namespace kelmora {

// The message of the std::out_of_range that `action` throws, or "" when it
// throws none.
template <typename Action>
std::string out_of_range_message(Action&& action) {
    return caught_message<std::out_of_range>(action);
}

}  // namespace kelmora
