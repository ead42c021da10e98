#pragma once

#include <string_view>

namespace kelmora {

// The speeches that lead into five of the hints: each opens with a text
// code, runs over several text boxes and ends with the words that lead
// into the hint. Each is no longer than the stock speech it replaces, so
// that its map's texts still fit their block.

// Jeal, one of the seven guardians, introduces himself.
inline constexpr std::string_view JEAL_SPEECH =
    "\\CGreetings, Releaser. I am Jeal, one of the seven guardians who keep watch over this land.\\A"
    "For ages I slept beneath these stones, waiting for one with the courage to reach this chamber.\\A"
    "Now that you stand before me, I know the old prophecy was true.\\A"
    "The road before you is long and dark,\\Nand the crests you seek are scattered far and wide.\\A"
    "Here is a hint to help you in your journey: ";

// Vul, one of the seven guardians, greets the Releaser.
inline constexpr std::string_view VUL_SPEECH =
    "\\CSo you have come at last, Releaser.\\A"
    "I am Vul, guardian of the sea. These waters have whispered your name to me.\\A"
    "Few mortals have braved the Merman's cave\\Nto stand where you stand now.\\N"
    "For that, you have earned my trust.\\A"
    "Listen to my words as they will help you to find what you seek: \\A";

// Uma, Queen of Life and Death, apologises for her servant.
inline constexpr std::string_view UMA_SPEECH =
    "\\CForgive my servant, O Releaser. He guarded this place too jealously and meant you no harm.\\A"
    "I am Uma, Queen of Life and Death, and I have watched over your steps since you first set foot here.\\A"
    "In amends, I shall share what the spirits of the fallen told me.\\A"
    "What they said might help you: \"";

// Stenia, Queen of the waters, welcomes the Releaser.
inline constexpr std::string_view STENIA_SPEECH =
    "\\DWelcome to my pond, Releaser. I am Stenia, Queen of the waters, "
    "and all the streams of this land flow to me.\\A"
    "The fairies have told me of your brave deeds, and my heart is truly glad to meet you at last.\\A"
    "The waters carry many secrets from lands far away.\\A"
    "Mark the words I am about to tell you: ";

// Nava praises the hero's fight and shares the guardians' secret.
inline constexpr std::string_view NAVA_SPEECH =
    "\\CWell fought, Releaser! Few have ever stood against me and lived to tell of it!\\A"
    "The seven guardians trusted me with their secret long ago, "
    "and I swore to reveal it only to one who is worthy.\\A"
    "You have proven it here today, young hero.\\A"
    "You must know that ";

}  // namespace kelmora
