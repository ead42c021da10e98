/*
 * Turns printf-style arguments into fault text, writes non-empty text to the fault stream and
 * stores the code in g_dead. raise_fault does the same and then throws DriverFault.
 */
#include "core/interpreter_faults.hpp"

#include "core/interpreter.hpp"

#include <cstdarg>
#include <cstdio>
#include <ostream>

namespace sound {

std::string fault_text(const char* format, ...) {
    // vsnprintf returns the full length the text needs. Text that fits this buffer is returned as
    // is; longer text is formatted again into a string of exactly that length.
    char buffer[160];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // A negative length is a formatting error, and the fault then has no text.
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < sizeof buffer) return std::string(buffer, static_cast<std::size_t>(length));
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    // The first vsnprintf used up args, so the list must be started again before it is read a
    // second time.
    va_start(args, format);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    text.pop_back();
    return text;
}

void record_fault(int32_t code, const std::string& message) {
    if (!message.empty() && g_fault_stream) {
        g_fault_stream->write(message.data(), static_cast<std::streamsize>(message.size()));
        g_fault_stream->flush();
    }
    // g_dead takes the code even when no text was printed or no stream is set.
    g_dead = code;
}

void raise_fault(int32_t code, const std::string& message) {
    record_fault(code, message);
    throw DriverFault{code};
}

}  // namespace sound
