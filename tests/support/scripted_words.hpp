#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace kelmora {

// A stand-in for a random generator that hands out given words in order and
// counts how many were taken; running out is an error.
class ScriptedWords {
public:
    ScriptedWords(std::initializer_list<uint32_t> words) : words_(words) {}

    uint32_t operator()() {
        if (taken_ == words_.size()) throw std::logic_error("scripted words exhausted");
        return words_[taken_++];
    }

    std::size_t taken() const { return taken_; }

private:
    std::vector<uint32_t> words_;
    std::size_t taken_ = 0;
};

}  // namespace kelmora
