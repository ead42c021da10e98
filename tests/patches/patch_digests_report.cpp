// Prints the kept digests of tests/patches/fixtures: what every row of the
// patch list writes alone (support/patch_output_digests.hpp) and the image
// of every whole generation of the slow tests (support/image_generations.hpp),
// one line each, in the form of the two files.
//   --part=patches  only the patches' output (a few seconds)
//   --part=images   only the images (a few minutes)
//   --write         writes the files there instead of printing them
#include <exception>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "support/image_generations.hpp"
#include "support/kept_digests.hpp"
#include "support/patch_output_digests.hpp"

namespace {

using namespace kelmora::testing;

std::string patch_digest_lines() {
    std::string text = "# case file digest of what the patch alone changes (kelmora_patch_digests)\n";
    for (const PatchDigestCase& patch_case : patch_digest_cases()) {
        for (const FileDigest& file : patch_output_digests(patch_case)) {
            text += kept_digest_line(patch_digest_key(patch_case, file.file), file.digest) + "\n";
        }
    }
    return text;
}

std::string image_digest_lines() {
    std::string text = "# tests case digest of the image of the whole generation (kelmora_patch_digests)\n";
    for (const ImageGeneration& image_case : image_generations()) {
        DiscGeneration generation;
        const std::string failure = run_image_generation(generation, image_case, "image");
        if (!failure.empty()) throw std::runtime_error(std::string(image_case.name) + ": " + failure);
        text += std::string(image_case.name) + " " + file_digest(generation.image("image")) + "\n";
    }
    return text;
}

// Prints the text, or writes it into the kept file below the tests' folder.
void put(const std::string& text, std::string_view file, bool write) {
    if (!write) {
        std::cout << text << std::flush;
        return;
    }
    const std::string path = KELMORA_TEST_DATA_DIR "/" + std::string(file);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path);
    std::cout << "wrote " << path << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::string part;  // "patches", "images", or "" for both
    bool write = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--part=patches" || argument == "--part=images") {
            part = argument.substr(7);
        } else if (argument == "--write") {
            write = true;
        } else {
            std::cerr << "usage: " << argv[0] << " [--part=patches|--part=images] [--write]\n";
            return 2;
        }
    }
    try {
        if (part != "images") put(patch_digest_lines(), PATCH_DIGESTS_FILE, write);
        if (part != "patches") put(image_digest_lines(), IMAGE_DIGESTS_FILE, write);
    } catch (const std::exception& e) {
        std::cerr << "ERROR: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
