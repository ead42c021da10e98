/*
 * Hands wavebake the words after the program name, the machine's physical memory size and standard
 * error, and exits with its status.
 */
#include "core/input_file.hpp"
#include "tools/output_file.hpp"
#include "wavebake/run_wavebake.hpp"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    sound::ignore_file_size_signal();
    // With argc of 0 the range is empty, not one past argv.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return sound::run_wavebake(arguments, sound::physical_memory_bytes(), std::cerr);
}
