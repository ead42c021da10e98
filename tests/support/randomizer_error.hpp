#pragma once

#include <string>

#include "app/randomizer_exception.hpp"

namespace kelmora {

// The message of the RandomizerException that `action` throws, or "" when
// it throws none.
template <typename Action>
std::string randomizer_error(Action&& action) {
    try {
        action();
    } catch (const RandomizerException& e) {
        return e.what();
    }
    return "";
}

}  // namespace kelmora
