/*
 * Builds the two texts a dream door shows: the entry question and the refusal that names the item
 * groups the player still lacks, both derived from the dream's key and display name.
 */
#include "patches/dream/dream_texts.hpp"

#include "world/item_table.hpp"

namespace kelmora {

namespace {

// Joins the parts with ", " and " <last word> " before the last one.
template <typename Parts, typename Text>
std::string join_listing(const Parts& parts, const char* last_word, Text text) {
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Only the last gap gets the last word and every other gap gets ", ", so "or" over A, B, C
        // gives "A, B or C", two parts give "A or B", and a single part gets no separator.
        if (i > 0) joined += i + 1 == parts.size() ? std::string(" ") + last_word + " " : std::string(", ");
        joined += text(parts[i]);
    }
    return joined;
}

}  // namespace

std::string build_dream_prompt_text(const DreamDungeonEntry& dream) {
    if (dream.key == "twins") return "Enter the twins' nightmare?";
    if (dream.key == "meia") return "Enter Meia's dream?";
    const std::string name(dream.displayName);
    const bool ends_in_s = !name.empty() && name.back() == 's';
    return "Enter " + name + (ends_in_s ? "' nightmare?" : "'s nightmare?");
}

std::string build_nightmare_text(const ItemTable& items, const DreamDungeonEntry& dream,
                                 const RequirementGroups& groups) {
    std::string text(dream.displayName);
    text += dream.key == "twins" ? " are" : " is";
    text += " lost in a nightmare, but you are not ready to enter it. You need";
    // items.at throws std::out_of_range when an id's low byte is not an index of the item table.
    const auto item_name = [&items](std::uint32_t id) { return items.items.at(id & 0xFF).name; };
    const auto group_names = [&item_name](const std::vector<std::uint32_t>& group) {
        return join_listing(group, "or", item_name);
    };
    // Groups nest: each group's items are joined with "or" and the groups with "and", so {{A, B},
    // {C}} gives " A or B and C".
    if (!groups.empty()) text += " " + join_listing(groups, "and", group_names);
    text += ".";
    // Only an ASCII lower-case first letter of the display name is changed.
    if (text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

}  // namespace kelmora
