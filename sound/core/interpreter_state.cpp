/*
 * Defines the interpreter's global state and sends fault text to standard error by default.
 */
#include "core/interpreter.hpp"

#include <iostream>

namespace sound {

InterpreterState interpreter{};
std::ostream* g_fault_stream = &std::cerr;

}  // namespace sound
