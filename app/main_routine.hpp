#pragma once

#include <functional>
#include <iosfwd>

#include "app/argument_map.hpp"

namespace kelmora {

// One generation of the run: builds a seed from the options and writes its
// outputs. Failures travel as exceptions.
using Generation = std::function<void(const ArgumentMap&)>;

// The randomizer's main routine with its console and its generation passed
// in: banner, permalink prompt, "seedcount" generations under one error
// handler, and the closing pause. Returns the process exit code.
int run_main(int argc, const char* const* argv, std::istream& in, std::ostream& out,
             std::ostream& err, const Generation& generation);

}  // namespace kelmora
