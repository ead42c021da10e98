#pragma once

#include <string>

namespace kelmora {

// The message of the `Exception` that `action` throws, or "" when it throws
// none; other exceptions pass through.
template <typename Exception, typename Action>
std::string caught_message(Action&& action) {
    try {
        action();
    } catch (const Exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace kelmora
