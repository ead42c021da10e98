#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/disc_generation.hpp"

namespace kelmora::testing {

// The whole generations on the disc image road that the slow tests run, and
// the digests of the images they build, kept in
// tests/patches/fixtures/generation_image_digests.txt.

// One whole generation over the fixture world and the full-size synthetic
// files.
struct ImageGeneration {
    std::string_view name;          // the key of its kept line: the tests' group, then the case
    std::string_view preset;        // "--preset=<preset>" leads the switches; none when ""
    std::string_view gameSettings;  // when not "", the preset is written first: the fixture preset with these
    std::string_view switches;      // separated by spaces

    // The switches of the generation, the preset first.
    std::vector<std::string> arguments() const;
};

// Every generation whose image is kept.
std::span<const ImageGeneration> image_generations();

// The generation of that name; fails with std::out_of_range for another.
const ImageGeneration& image_generation(std::string_view name);

// Writes the generation's preset when it has game settings, then runs it
// into the image `image`; the message of its error, or "".
std::string run_image_generation(DiscGeneration& generation, const ImageGeneration& image_case,
                                 const std::string& image);

// The digest of a file, in 16 lower-case hexadecimal digits.
std::string file_digest(const std::string& path);

// "" when the image at the path has the kept digest of the generation of
// that name, else a message naming the generation and both digests.
std::string image_digest_mismatch(const std::string& path, std::string_view name);

// The kept file, below the tests' folder.
inline constexpr std::string_view IMAGE_DIGESTS_FILE = "patches/fixtures/generation_image_digests.txt";

}  // namespace kelmora::testing
