/*
 * Writes a solver's log to the crash dump path unless that path names one of the run's kept files;
 * in that case it returns a message, starting with "; ", that says why nothing was written.
 */
#include "world/crash_dump.hpp"

#include "base/path_identity.hpp"
#include "base/text_rules.hpp"
#include "base/write_json_file.hpp"

namespace kelmora {

std::string write_crash_dump(const nlohmann::ordered_json& log, const CrashDump& dump) {
    for (const CrashDump::KeptFile& file : dump.kept) {
        if (same_file(dump.path, file.path)) {
            return "; no crash dump was written, since " + quoted_path(dump.path.string()) + " is the " + file.what +
                   " " + quoted_path(file.path) + ", which it would replace";
        }
    }
    write_json_file(log, dump.path);
    return "";
}

}  // namespace kelmora
