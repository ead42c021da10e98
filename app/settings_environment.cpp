/*
 * Builds the console environment: the standard streams, a clock reading microseconds of system
 * time since its epoch, and an empty working folder.
 */
#include "app/settings_environment.hpp"

#include <chrono>
#include <iostream>

namespace kelmora {

SettingsEnvironment console_settings_environment() {
    return SettingsEnvironment{
        std::cin, std::cout,
        [] {
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
        },
        ""};
}

}  // namespace kelmora
