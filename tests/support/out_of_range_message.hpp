#pragma once

#include <stdexcept>
#include <string>

namespace kelmora {

// The message of the std::out_of_range that `action` throws, or "" when it
// throws none.
template <typename Action>
std::string out_of_range_message(Action&& action) {
    try {
        action();
    } catch (const std::out_of_range& e) {
        return e.what();
    }
    return "";
}

}  // namespace kelmora
