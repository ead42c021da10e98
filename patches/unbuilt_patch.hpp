#pragma once

#include <string>
#include <string_view>

#include "patches/game_patch.hpp"

namespace kelmora {

// Stands in the patch list for a patch that this build does not have yet.
// Its first pass stops the run with a message naming the patch, before any
// game file is edited, so a generation never goes on without it.
class UnbuiltPatch : public GamePatch {
public:
    explicit UnbuiltPatch(std::string_view name) : name_(name) {}

    // Throws RandomizerException "The game patch <name> is not available in
    // this build yet".
    void prepare(ItemTable& items) override;

    const std::string& name() const { return name_; }

private:
    std::string name_;
};

}  // namespace kelmora
