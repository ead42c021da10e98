/*
 * Lists the whole-disc generation cases of the slow tests and runs them. From its uses, each case
 * holds a name, a preset name, optional game settings as JSON and a string of switches.
 * run_image_generation writes the preset when the case has settings, then hands the case's
 * arguments to a DiscGeneration. image_digest_mismatch compares the fnv1a_64 digest of the
 * resulting image with the digest kept under the case's name.
 */
#include "support/image_generations.hpp"

#include <map>
#include <stdexcept>

#include "base/fnv1a_64.hpp"
#include "base/text_rules.hpp"
#include "support/kept_digests.hpp"
#include "support/scratch_folder.hpp"

namespace kelmora::testing {

namespace {

// The fields are name, preset, game settings and switches. The Nightmare case has an empty preset,
// so it passes no --preset switch. An empty settings string keeps the preset file as it is.
constexpr ImageGeneration IMAGE_GENERATIONS[] = {
    // WholeGenerationSlow: the default settings, every patch of the list,
    // random stats with colours and each kind of enemy randomization.
    {"whole default", "default", "", "--mode=classic"},
    {"whole every-option", "every-option", R"({"balanceOverrides": [{"entry": 47, "maxHp": 5}]})",
     "--mode=nightmare --dream-cutscenes=Y --olen-dream=N --enemies=shuffle --random-stats=both "
     "--stat-types=hp,atk,spd --stat-colors=random --armor-strength=half --lake-shrine=Y --fast-loads=Y "
     "--instant-text=Y"},
    {"whole stats-and-colours", "default", "",
     "--mode=classic --random-stats=both --stat-types=hp,atk,spd --stat-colors=changed"},
    {"whole enemies-shuffle", "default", "", "--mode=classic --enemies=shuffle"},
    {"whole enemies-switch", "default", "", "--mode=classic --enemies=switch"},
    {"whole enemies-swap", "default", "", "--mode=classic --enemies=swap"},
    // NightmareGenerationSlow: the dream dungeon with Olen's dream.
    {"nightmare dream-dungeon", "", "", "--mode=nightmare --olen-dream=Y"},
    // ItemPatchesGenerationSlow: the settings of the item patches.
    {"item-patches split-boots-progressive-items", "variant", "{}", "--mode=classic"},
    {"item-patches progressive-boots", "variant", R"({"splitBootsEffects": false, "startingGold": 500})",
     "--mode=classic"},
    {"item-patches nightmare-lake-shrine", "variant", R"({"progressiveItems": false})",
     "--mode=nightmare --lake-shrine=Y"},
};

}  // namespace

std::vector<std::string> ImageGeneration::arguments() const {
    std::vector<std::string> words;
    // An empty preset leaves out the --preset switch altogether.
    if (!preset.empty()) words.push_back("--preset=" + std::string(preset));
    // Each space-separated switch becomes one argument after the preset. For example,
    // "--mode=classic --enemies=swap" gives two words.
    for (std::string& word : split(switches, " ")) words.push_back(std::move(word));
    return words;
}

std::span<const ImageGeneration> image_generations() { return IMAGE_GENERATIONS; }

const ImageGeneration& image_generation(std::string_view name) {
    for (const ImageGeneration& image_case : IMAGE_GENERATIONS) {
        if (image_case.name == name) return image_case;
    }
    // Reached only when no case has that exact name.
    throw std::out_of_range("no image generation " + std::string(name));
}

std::string run_image_generation(DiscGeneration& generation, const ImageGeneration& image_case,
                                 const std::string& image) {
    // Only an empty string skips the write, so "{}" still writes a preset. It is written under the
    // case's preset name, so the --preset switch picks it up.
    if (!image_case.gameSettings.empty()) {
        generation.write_preset(std::string(image_case.preset), fixture_preset_with(image_case.gameSettings));
    }
    return generation.run(image_case.arguments(), image);
}

std::string file_digest(const std::string& path) {
    // The whole file is read into memory and digested in one call.
    const ByteArray bytes = read_file(path);
    return digest_hex(fnv1a_64(bytes.data(), bytes.size()));
}

std::string image_digest_mismatch(const std::string& path, std::string_view name) {
    // The kept digests are read again from the test data on each call.
    const std::map<std::string, std::string> kept =
        read_kept_digests(KELMORA_TEST_DATA_DIR "/" + std::string(IMAGE_DIGESTS_FILE));
    const auto found = kept.find(std::string(name));
    const std::string digest = file_digest(path);
    // An empty result means a match. A name with no kept digest and a digest that differs each
    // give a message stating the actual digest.
    if (found == kept.end()) return "the image of " + std::string(name) + " has no kept digest (it has " + digest + ")";
    if (found->second == digest) return "";
    return "the image of " + std::string(name) + " has the digest " + digest + ", kept " + found->second;
}

}  // namespace kelmora::testing
