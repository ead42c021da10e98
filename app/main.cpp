#include <csignal>
#include <iostream>

#include "app/game_files_environment.hpp"
#include "app/generate_seed.hpp"
#include "app/main_routine.hpp"
#include "app/settings_environment.hpp"
#include "base/interrupt_cleanup.hpp"

int main(int argc, char** argv) {
    // A write beyond the file size limit fails with "File too large" and is
    // reported like any other failed write, instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    // An interrupted run leaves no temporary file and puts back what it
    // moved aside.
    kelmora::install_interrupt_cleanup();
    const kelmora::Generation generation = [](const kelmora::ArgumentMap& arguments) {
        kelmora::generate_seed(arguments, kelmora::console_settings_environment(), kelmora::GameFilesEnvironment());
    };
    return kelmora::run_main(argc, argv, std::cin, std::cout, std::cerr, generation);
}
