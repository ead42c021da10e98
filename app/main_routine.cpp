/*
 * Drives a whole run around a generation callback. It prints the banner and asks for a permalink
 * when the option is present but empty. It then runs the generation "seedcount" times under one
 * handler that turns any exception into a single error line and exit code 1.
 */
#include "app/main_routine.hpp"

#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "app/version.hpp"
#include "base/randomizer_exception.hpp"

namespace kelmora {

int run_main(int argc, const char* const* argv, std::istream& in, std::ostream& out,
             std::ostream& err, const Generation& generation) {
    ArgumentMap arguments(argc, argv);

    out << "======== Kelmora Randomizer v" << RANDOMIZER_VERSION << " ========\n\n";

    // The prompt runs only for an option given without a value; the line read, even an empty one,
    // becomes its value.
    if (arguments.has("permalink") && arguments.get("permalink", "").empty()) {
        out << "Please specify a permalink: " << std::flush;
        std::string line;
        std::getline(in, line);
        arguments.set("permalink", line);
    }

    int exit_code = 0;
    try {
        const int32_t seed_count = arguments.get_int("seedcount", 1);
        // The first exception ends the loop, so the remaining seeds are not generated.
        for (int32_t i = 0; i < seed_count; ++i) generation(arguments);
    } catch (const RandomizerException& e) {
        err << "ERROR: " << e.what() << '\n' << std::flush;
        exit_code = 1;
    } catch (const nlohmann::json::parse_error& e) {
        // Handled before std::exception so that JSON errors get their own prefix.
        err << "ERROR: Malformed json -> " << e.what() << '\n' << std::flush;
        exit_code = 1;
    } catch (const std::exception& e) {
        err << "ERROR: " << e.what() << '\n' << std::flush;
        exit_code = 1;
    }

    // The pause is on unless the option turns it off, and it waits for a whole line, even after an
    // error.
    if (arguments.get_flag("pause", true)) {
        out << "\nPress any key to exit." << std::flush;
        std::string line;
        std::getline(in, line);
    }
    return exit_code;
}

}  // namespace kelmora
