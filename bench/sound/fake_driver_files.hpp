/*
 * Keeps the fake driver's executable and sound archive as real files in a temporary folder named
 * from the given name and the process number. The constructor creates the folder and writes both
 * files. The destructor removes the folder with everything in it.
 */
#pragma once

// The fake sound driver of the tests, written as game files to a folder of
// the benchmark's own, which goes when the benchmark ends.

#include "../../tests/sound/fake_sound_driver.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace sound::bench {

class FakeDriverFiles {
public:
    explicit FakeDriverFiles(const std::string& name)
        : folder_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_);
        executable_ = write("KELM_CD.EXE", test::fake_driver::executable());
        archive_ = write("SOUND.BIN", test::fake_driver::sound_archive());
    }
    ~FakeDriverFiles() {
        std::error_code ignored;
        // Removal errors are swallowed so the destructor never throws.
        std::filesystem::remove_all(folder_, ignored);
    }
    // Copies are forbidden so that no two objects remove the same folder.
    FakeDriverFiles(const FakeDriverFiles&) = delete;
    FakeDriverFiles& operator=(const FakeDriverFiles&) = delete;

    // Gives the path as text whether or not such a file exists.
    std::string file(const std::string& name) const { return (folder_ / name).string(); }
    const std::string& executable() const { return executable_; }
    const std::string& archive() const { return archive_; }

private:
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        // Truncation overwrites a file left in a folder of the same name.
        std::ofstream out(folder_ / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file(name);
    }

    std::filesystem::path folder_;
    std::string executable_;
    std::string archive_;
};

}  // namespace sound::bench
