#pragma once

// Faults of the interpreter: the message goes to the fault stream and the
// code into g_dead; a fault inside a driver call also throws DriverFault,
// which call() catches to end the call at once.

#include <cstdint>
#include <string>

namespace sound {

struct DriverFault {
    int32_t code;
};

// printf-style text of a fault message.
std::string fault_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Prints the message (when not empty) and records the code.
void record_fault(int32_t code, const std::string& message);

// Records the fault and ends the running driver call.
[[noreturn]] void raise_fault(int32_t code, const std::string& message);

}  // namespace sound
