#pragma once

#include <cstdint>
#include <string_view>

#include "patches/texts/hint_speeches.hpp"

namespace kelmora {

// The texts that PatchApplyHintText writes into the room text tables, in
// the order it writes them. Consecutive texts of one map share one read and
// one write-back of its table; the hint sources they need are looked up
// before the table is read.

enum class HintTextKind : std::uint8_t {
    // The hint of the source `key`, between `text` (the lead-in) and
    // `closing`, word-wrapped.
    HINT,
    // `text`, stored as it is.
    PLAIN,
    // `text`, word-wrapped.
    WRAPPED,
};

// Jess tells the hint in two maps.
inline constexpr std::string_view JESS_LEAD_IN =
    "\\CHello there, Kelmora! This morning, I heard something in town.\\AApparently, ";

struct HintText {
    std::uint32_t map;
    std::uint32_t slot;
    HintTextKind kind;
    std::string_view key;
    std::string_view text;
    std::string_view closing;
};

inline constexpr HintText HINT_TEXTS[] = {
    {25, 35, HintTextKind::HINT, "lars_crypt", "\\CYou need to know... ", "."},
    {25, 37, HintTextKind::PLAIN, "", "\\CGood luck on your quest.", ""},
    {84, 59, HintTextKind::HINT, "reptile_lair", JEAL_SPEECH, "."},
    {17, 37, HintTextKind::HINT, "nirudes_lair", "\\CLord Nirude left a message for you with his dying breath: ", "."},
    {76, 11, HintTextKind::HINT, "coastal_cave", VUL_SPEECH,
     ".\\NUse it well, Releaser\\W2you must recover the crests and beat Melzas!\\N"},
    {325, 10, HintTextKind::HINT, "torla_mountain",
     "\\FUngh\\T\\W2\\T\\W2 You humans have grown so strong, too strong, during my long rest.\\A"
     "I learnt this during my sleep: ",
     ".\\AI need to go now, Releaser.\\AThis time,\\W2for eternity..."},
    {95, 7, HintTextKind::HINT, "magyscar", UMA_SPEECH,
     "\"\\AGo forth now, Releaser. Return the stolen Crests and destroy Melzas."},
    {329, 46, HintTextKind::HINT, "coal_mine",
     "\\FWhat? You haven't found a Crest here?\\AWUKIKI! You remember what Lord Melzas said? \"",
     "\"\\AGO and do not return without the remaining Crests! WUKIKI!\""},
    {30, 14, HintTextKind::HINT, "ancient_shrine",
     "\\CYou are truly worthy of the power you possess. Your courage shall not go unrewarded.\\A"
     "You deserve to know these ancestral words: \"",
     "\""},
    {161, 95, HintTextKind::HINT, "fairy_pond", STENIA_SPEECH, "."},
    {153, 48, HintTextKind::HINT, "great_tree",
     "\\EAhh! Furless one, you have come so far, but this is the end of your sad journey of self delusion.\\A"
     "Since you are going to die, I can tell you the missing piece in the puzzle...\\A",
     "!\\ABut it doesn't matter because now is the time where you DIE! WUKIKI!"},
    {432, 32, HintTextKind::PLAIN, "",
     "\\CIt's time you knew the truth about\\NMelzas. He is a ravenous monster\\Nfrom a distant star...", ""},
    {432, 34, HintTextKind::WRAPPED, "",
     "\\FKelmora, it's about time I get rid of you. I just hope it won't get too dirty...", ""},
    {432, 36, HintTextKind::HINT, "nava_keep", NAVA_SPEECH, ".\\AI hope you make good use of it."},
    {260, 0, HintTextKind::HINT, "jess", JESS_LEAD_IN, ". Can you believe it?"},
    {242, 0, HintTextKind::HINT, "jess", JESS_LEAD_IN, ". Can you believe it?"},
    {61, 8, HintTextKind::PLAIN, "",
     "\\B\\HEngine Room to the right\\N\\HTo start the engine, do the following:\\N\\HLeft, left, right, left", ""},
};

}  // namespace kelmora
