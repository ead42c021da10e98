/*
 * Passes run_tunerun the command line after the program name, TUNERUN_VOL, and the machine's
 * physical memory as the file size limit.
 */
#include "core/input_file.hpp"
#include "tunerun/run_tunerun.hpp"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return sound::run_tunerun(arguments, std::getenv("TUNERUN_VOL"), sound::physical_memory_bytes(), std::cerr);
}
