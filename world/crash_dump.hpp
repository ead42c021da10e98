#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kelmora {

// Where a solver that never reached its goal dumps its log, and the files
// of the run that the dump must never replace (those it reads).
struct CrashDump {
    struct KeptFile {
        std::string path;
        std::string what;  // as messages call it: "placements file"
    };

    std::filesystem::path path = "./crash_dump.json";
    std::vector<KeptFile> kept;
};

// Writes the log to the dump's path, unless that path is one of the kept
// files by any path (links, dots, hard links). Gives what the failure
// message adds: nothing when the dump was written or its write failed
// (which is not reported), else why no dump was written.
std::string write_crash_dump(const nlohmann::ordered_json& log, const CrashDump& dump);

}  // namespace kelmora
