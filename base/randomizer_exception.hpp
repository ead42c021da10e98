#pragma once

#include <exception>
#include <string>

namespace kelmora {

// The randomizer's own errors: one message, reported by main as "ERROR: ".
class RandomizerException : public std::exception {
public:
    explicit RandomizerException(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

}  // namespace kelmora
