#include <iostream>

#include "app/main_routine.hpp"
#include "app/randomizer_exception.hpp"

int main(int argc, char** argv) {
    // The generation of a seed is not built into this program yet; asking
    // for one is reported as an error instead of pretending to generate.
    const kelmora::Generation generation = [](const kelmora::ArgumentMap&) {
        throw kelmora::RandomizerException("Seed generation is not available in this build yet");
    };
    return kelmora::run_main(argc, argv, std::cin, std::cout, std::cerr, generation);
}
