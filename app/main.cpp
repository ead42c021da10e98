#include <iostream>

#include "app/game_files_environment.hpp"
#include "app/generate_seed.hpp"
#include "app/main_routine.hpp"
#include "app/settings_environment.hpp"

int main(int argc, char** argv) {
    const kelmora::Generation generation = [](const kelmora::ArgumentMap& arguments) {
        kelmora::generate_seed(arguments, kelmora::console_settings_environment(), kelmora::GameFilesEnvironment());
    };
    return kelmora::run_main(argc, argv, std::cin, std::cout, std::cerr, generation);
}
