#pragma once

#include <iosfwd>

namespace kelmora {

// Asks "Classic or Nightmare" until an answer is accepted; true for
// Nightmare. The end of the input throws RandomizerException.
bool prompt_mode(std::istream& in, std::ostream& out);

// Asks for instant dialogue text until an answer is accepted; an empty or
// blank line means yes. The end of the input throws RandomizerException.
bool prompt_instant_text(std::istream& in, std::ostream& out);

}  // namespace kelmora
