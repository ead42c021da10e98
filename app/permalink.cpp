/*
 * Turns settings into permalink text and back. The text is a mode letter, then optional flag
 * groups from FLAG_GROUPS, then the base64 of a bit stream, then a closing slash. to_permalink
 * builds it with write_stream. apply_permalink takes it apart in the opposite order: it removes
 * the flag groups, checks the letter and the slash, then decodes the stream with read_stream.
 * Since the stream carries no names, write_stream and read_stream must list the same items in the
 * same order.
 */
#include "app/permalink.hpp"

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "app/base64.hpp"
#include "base/randomizer_exception.hpp"
#include "base/randomizer_settings.hpp"
#include "base/text_rules.hpp"
#include "patches/balance/balance_override_records.hpp"

namespace kelmora {

namespace {

// One message for every shape of bad text, telling the user to copy the whole permalink.
[[noreturn]] void throw_malformed_permalink() {
    throw RandomizerException(
        "This permalink is malformed, please make sure you copied the full permalink string.");
}

// ---------------------------------------------------------------- flag groups

// One optional group after the mode letter: its mark, perhaps followed by one
// value character.
struct FlagGroup {
    // Comes right after the mode letter; each group has its own mark.
    char mark;
    // When true, one character follows the mark and is passed to read; otherwise read gets '\0'.
    bool has_value;
    // When false, the group is left out, and reading the text back gives the value that reset
    // sets.
    bool (*written)(const RandomizerSettings&);
    std::string (*value)(const RandomizerSettings&);  // text after the mark
    void (*reset)(RandomizerSettings&);               // sets the value of an absent group
    bool (*read)(RandomizerSettings&, char);          // false: the character is not accepted
};

std::string no_value(const RandomizerSettings&) { return ""; }

// Both bounds are included.
bool digit_in(char character, char low, char high) { return character >= low && character <= high; }

// Used only after digit_in has passed, so the result is a single digit.
uint8_t digit(char character) { return static_cast<uint8_t>(character - '0'); }

// In the order they are written and looked for.
const std::array<FlagGroup, 10> FLAG_GROUPS = {{
    {'~', true, [](const RandomizerSettings& s) { return s.enemyRandomization != ENEMIES_OFF; },
     [](const RandomizerSettings& s) { return std::to_string(s.enemyRandomization); },
     [](RandomizerSettings& s) { s.enemyRandomization = ENEMIES_OFF; },
     [](RandomizerSettings& s, char c) {
         // 'n' and 'N' are read as the digit 0.
         if (c == 'n' || c == 'N') c = '0';
         if (!digit_in(c, '0', '3')) return false;
         s.enemyRandomization = digit(c);
         return true;
     }},
    {'!', false, [](const RandomizerSettings& s) { return s.dreamDungeonMode && s.removeDreamCutscenes; },
     no_value, [](RandomizerSettings& s) { s.removeDreamCutscenes = false; },
     [](RandomizerSettings& s, char) { s.removeDreamCutscenes = true; return true; }},
    {'^', false, [](const RandomizerSettings& s) { return s.dreamDungeonMode && !s.olenDream; },
     no_value, [](RandomizerSettings& s) { s.olenDream = true; },
     [](RandomizerSettings& s, char) { s.olenDream = false; return true; }},
    {'-', false, [](const RandomizerSettings& s) { return s.removeArmor; },
     no_value, [](RandomizerSettings& s) { s.removeArmor = false; },
     [](RandomizerSettings& s, char) { s.removeArmor = true; return true; }},
    {'*', true, [](const RandomizerSettings& s) { return s.armorStrength != ARMOR_FULL; },
     [](const RandomizerSettings& s) { return std::to_string(s.armorStrength); },
     [](RandomizerSettings& s) { s.armorStrength = ARMOR_FULL; },
     [](RandomizerSettings& s, char c) {
         // Only 1 and 2 are read; a strength equal to ARMOR_FULL is never written, because the
         // group is then left out.
         if (!digit_in(c, '1', '2')) return false;
         s.armorStrength = digit(c);
         return true;
     }},
    // randomStats and statChanges share one digit: 1 to 3 mixed, 4 to 6 buffs.
    {'%', true, [](const RandomizerSettings& s) { return s.randomStats != RANDOM_STATS_OFF; },
     [](const RandomizerSettings& s) { return std::to_string(s.randomStats + 3 * s.statChanges); },
     [](RandomizerSettings& s) {
         s.randomStats = RANDOM_STATS_OFF;
         s.statChanges = false;
     },
     [](RandomizerSettings& s, char c) {
         if (!digit_in(c, '1', '6')) return false;
         // Example: digit 5 gives (5-1)%3+1 = 2 and 5 > 3, so randomStats is 2 with statChanges.
         // Digit 2 gives randomStats 2 without them. The writer makes 2 + 3*1 = 5 back.
         s.randomStats = static_cast<uint8_t>((digit(c) - 1) % 3 + 1);
         s.statChanges = digit(c) > 3;
         return true;
     }},
    {'&', true,
     [](const RandomizerSettings& s) {
         // Written only while random stats are on, so types of HP|ATK, or any types with random
         // stats off, read back as HP|ATK.
         return s.randomStats != RANDOM_STATS_OFF && s.statTypes != (STAT_TYPE_HP | STAT_TYPE_ATK);
     },
     [](const RandomizerSettings& s) { return std::to_string(s.statTypes); },
     [](RandomizerSettings& s) { s.statTypes = STAT_TYPE_HP | STAT_TYPE_ATK; },
     [](RandomizerSettings& s, char c) {
         // 0 to 7 are read, so the value fits in three bits.
         if (!digit_in(c, '0', '7')) return false;
         s.statTypes = digit(c);
         return true;
     }},
    {'#', true,
     [](const RandomizerSettings& s) {
         // Written only for a weight of 2 or more with no priority; in every other case the reader
         // sets the weight to 1.
         return s.dreamDungeonMode && s.dreamPriority == DREAM_PRIORITY_NONE && s.dreamProgressionWeight >= 2;
     },
     [](const RandomizerSettings& s) { return std::to_string(s.dreamProgressionWeight); },
     [](RandomizerSettings& s) { s.dreamProgressionWeight = 1; },
     [](RandomizerSettings& s, char c) {
         // Only 2 and 3 are read.
         if (!digit_in(c, '2', '3')) return false;
         s.dreamProgressionWeight = digit(c);
         return true;
     }},
    // Absent, the priority reads as none, not as the record's default.
    {'@', true, [](const RandomizerSettings& s) { return s.dreamDungeonMode && s.dreamPriority != DREAM_PRIORITY_NONE; },
     [](const RandomizerSettings& s) -> std::string {
         // Low writes 1 and high writes 2; any other priority writes 0.
         if (s.dreamPriority == DREAM_PRIORITY_LOW) return "1";
         if (s.dreamPriority == DREAM_PRIORITY_HIGH) return "2";
         return "0";
     },
     [](RandomizerSettings& s) { s.dreamPriority = DREAM_PRIORITY_NONE; },
     [](RandomizerSettings& s, char c) {
         // The digit indexes this table, so 0 reads back as the default priority.
         static constexpr std::array<uint8_t, 3> PRIORITIES = {DREAM_PRIORITY_DEFAULT, DREAM_PRIORITY_LOW,
                                                               DREAM_PRIORITY_HIGH};
         if (!digit_in(c, '0', '2')) return false;
         s.dreamPriority = PRIORITIES[digit(c)];
         return true;
     }},
    {'$', false, [](const RandomizerSettings& s) { return s.randomDoors; },
     no_value, [](RandomizerSettings& s) { s.randomDoors = false; },
     [](RandomizerSettings& s, char) { s.randomDoors = true; return true; }},
}};

// Reads the groups that stand right after the mode letter, in table order,
// and removes them from the text.
void read_flag_groups(RandomizerSettings& settings, std::string& text) {
    // Each group is tried once, in table order, so a text must list its groups in that order; a
    // group out of order is not removed.
    for (const FlagGroup& group : FLAG_GROUPS) {
        // Every group is reset first, so a group absent from the text sets its reset value,
        // whatever the settings held before.
        group.reset(settings);
        // The mark alone, or the mark and its value character.
        const std::size_t length = group.has_value ? 2 : 1;
        // Looked for only while the letter, the group and one more character fit.
        if (text.size() < length + 2 || text[1] != group.mark) continue;
        // A character that the group does not accept makes the whole permalink malformed.
        if (!group.read(settings, group.has_value ? text[2] : '\0')) throw_malformed_permalink();
        // Removing the group puts the next candidate at index 1 again.
        text.erase(1, length);
    }
}

// ---------------------------------------------------------------- text around the stream

char mode_letter(bool nightmare, bool balance_data, bool instant_text) {
    // a is plain, b has balance data, d is nightmare mode and e is both.
    char letter = nightmare ? (balance_data ? 'e' : 'd') : (balance_data ? 'b' : 'a');
    // Instant text makes the letter upper case: in ASCII, subtracting 32 turns a into A.
    if (instant_text) letter = static_cast<char>(letter - 32);
    return letter;
}

// ---------------------------------------------------------------- bit stream items

uint8_t read_u8(Bitstream& stream) { return static_cast<uint8_t>(stream.read_golomb()); }

uint16_t read_u16(Bitstream& stream) { return static_cast<uint16_t>(stream.read_golomb()); }

// Item ids at or above ITEM_COUNT are refused, as read_fixed_item_sources and the starting
// inventory need.
uint8_t read_item_id(Bitstream& stream) {
    const uint8_t item = read_u8(stream);
    if (item >= ITEM_COUNT) throw_malformed_permalink();
    return item;
}

// The stream holds the version, then the seed as a fixed 32 bits. Seven flags, six numbers and the
// distributions follow, then three counted lists. The balance overrides come last, as JSON text,
// only when there are any.
void write_stream(const RandomizerSettings& s, BitstreamWriter& writer) {
    writer.write_golomb(PERMALINK_VERSION);
    writer.write_u32(s.seed);
    // This order must match the flag list in read_stream.
    for (bool flag : {s.allowSpoilerLog, s.originalGameBalance, s.megalithsEnabledOnStart, s.skipLastDungeon,
                      s.lakeShrineEarly, s.splitBootsEffects, s.progressiveItems}) {
        writer.write_bit(flag);
    }
    for (uint32_t number : {uint32_t{s.kingSnowDeathCount}, uint32_t{s.crestCount}, uint32_t{s.startingHealth},
                            uint32_t{s.startingMana}, uint32_t{s.startingGold},
                            uint32_t{s.casinoWinCountForLastReward}}) {
        writer.write_golomb(number);
    }
    // The distributions have no count before them, so both sides rely on the array having the same
    // length.
    for (uint8_t count : s.itemsDistributions) writer.write_golomb(count);

    // Each list is preceded by its size, which the reader uses as its loop bound.
    writer.write_golomb(static_cast<uint32_t>(s.fixedItemSources.size()));
    for (const auto& [source, item] : s.fixedItemSources) {
        writer.write_golomb(source);
        writer.write_golomb(item);
    }
    writer.write_golomb(static_cast<uint32_t>(s.itemSourcesWithoutProgression.size()));
    for (uint16_t source : s.itemSourcesWithoutProgression) writer.write_golomb(source);
    writer.write_golomb(static_cast<uint32_t>(s.startingInventory.size()));
    for (uint8_t item : s.startingInventory) writer.write_golomb(item);

    // No marker is written; the mode letter tells the reader whether this string is present.
    if (has_balance_data(s.balanceOverrides)) writer.write_string(s.balanceOverrides.dump());
}

void read_stream(RandomizerSettings& s, Bitstream& stream, bool balance_data) {
    // Read first, so that a stream in another layout is refused, with its version shown, before
    // any other item is read.
    const auto version = static_cast<uint8_t>(stream.read_golomb());
    if (version != PERMALINK_VERSION) {
        throw RandomizerException("This permalink comes from an incompatible version (" +
                                  std::to_string(version) + ").");
    }
    s.seed = stream.read_u32();
    for (bool* flag : {&s.allowSpoilerLog, &s.originalGameBalance, &s.megalithsEnabledOnStart, &s.skipLastDungeon,
                       &s.lakeShrineEarly, &s.splitBootsEffects, &s.progressiveItems}) {
        *flag = stream.read_bit() != 0;
    }
    s.kingSnowDeathCount = read_u8(stream);
    s.crestCount = read_u8(stream);
    s.startingHealth = read_u8(stream);
    s.startingMana = read_u8(stream);
    // Gold is the only number narrowed to 16 bits; the others are narrowed to 8.
    s.startingGold = read_u16(stream);
    s.casinoWinCountForLastReward = read_u8(stream);
    for (uint8_t& count : s.itemsDistributions) count = read_u8(stream);

    s.fixedItemSources = read_fixed_item_sources(stream);

    // Cleared first, because the loop below appends.
    s.itemSourcesWithoutProgression.clear();
    // The count is read once, when the loop starts.
    for (uint16_t i = 0, count = read_u16(stream); i < count; ++i) {
        s.itemSourcesWithoutProgression.push_back(read_u16(stream));
    }
    s.startingInventory.clear();
    for (uint16_t i = 0, count = read_u16(stream); i < count; ++i) {
        s.startingInventory.push_back(read_item_id(stream));
    }

    if (balance_data) {
        // Exceptions are on and comments are not ignored, so bad JSON throws a parse_error, which
        // run_main reports as malformed JSON.
        s.balanceOverrides = nlohmann::ordered_json::parse(stream.read_string(), nullptr, true, false);
        // The overrides are checked as soon as they are parsed, before the permalink is accepted.
        validate_balance_overrides(s.balanceOverrides);
    }
}

}  // namespace

bool has_balance_data(const nlohmann::ordered_json& overrides) {
    // Null and empty containers count as no data; any other value, a lone number or string
    // included, counts as data.
    if (overrides.is_null()) return false;
    if (overrides.is_array() || overrides.is_object()) return !overrides.empty();
    return true;
}

std::map<uint16_t, uint8_t> read_fixed_item_sources(Bitstream& stream) {
    std::map<uint16_t, uint8_t> sources;
    for (uint16_t i = 0, count = read_u16(stream); i < count; ++i) {
        const uint16_t source = read_u16(stream);
        // operator[] overwrites, so a source that appears twice keeps the item read last.
        sources[source] = read_item_id(stream);
    }
    return sources;
}

std::string RandomizerSettings::to_permalink() const {
    BitstreamWriter writer;
    write_stream(*this, writer);

    // The letter carries dream mode, whether balance data ends the stream, and instant text; the
    // flag groups follow it in table order.
    std::string text(1, mode_letter(dreamDungeonMode, has_balance_data(balanceOverrides), instantText));
    for (const FlagGroup& group : FLAG_GROUPS) {
        if (group.written(*this)) text += group.mark + group.value(*this);
    }
    // The closing slash lets apply_permalink detect a text cut off at its end.
    return text + base64_encode(writer.bytes()) + "/";
}

void RandomizerSettings::apply_permalink(std::string& permalink) {
    // Trimmed first, so spaces around a pasted permalink do not hide the letter or the slash.
    trim(permalink);
    // The groups sit at index 1, so removing them leaves the mode letter first, as the checks
    // below expect.
    read_flag_groups(*this, permalink);

    // Example: 'B' is instant text and 'B'+32 gives 'b', which the check below accepts as a
    // balance permalink; 'C' is in neither list and fails.
    instantText = !permalink.empty() && std::string_view("ABDE").find(permalink[0]) != std::string_view::npos;
    if (instantText) permalink[0] = static_cast<char>(permalink[0] + 32);
    if (permalink.empty() || std::string_view("abde").find(permalink[0]) == std::string_view::npos ||
        permalink.back() != '/') {
        throw_malformed_permalink();
    }

    dreamDungeonMode = permalink[0] == 'd' || permalink[0] == 'e';
    const bool balance_data = permalink[0] == 'b' || permalink[0] == 'e';
    // Reset before reading, so a permalink without balance data keeps no earlier overrides; an
    // empty array counts as no balance data.
    balanceOverrides = nlohmann::ordered_json::array();

    // Drops the mode letter and the slash; for the text "a/" the substring is empty.
    const std::vector<uint8_t> bytes =
        base64_decode(std::string_view(permalink).substr(1, permalink.size() - 2));
    Bitstream stream(bytes);
    // Only a stream that ends too early becomes the malformed message here; other errors, such as
    // a wrong version, pass through unchanged.
    try {
        read_stream(*this, stream, balance_data);
    } catch (const BitstreamEndOfData&) {
        // A cut text: its stream ends before its last item.
        throw_malformed_permalink();
    }
}

}  // namespace kelmora
