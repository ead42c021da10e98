/*
 * Fails a placeholder patch's first pass, naming the patch, so generation stops.
 */
#include "patches/unbuilt_patch.hpp"

#include "base/randomizer_exception.hpp"

namespace kelmora {

void UnbuiltPatch::prepare(ItemTable&) {
    throw RandomizerException("The game patch " + name_ + " is not available in this build yet");
}

}  // namespace kelmora
