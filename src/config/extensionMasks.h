#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Extension bit masks as the mask dialogs show and read them: bit j stands
// for extension j+1 (lineIndex j, j 0 to 7). A mask byte can name only the
// first eight extensions, and a 3-line exchange only its three.
namespace config {

// The character shown for an extension that is not in a mask (a middle dot
// in the PC character set).
constexpr char maskAbsent = static_cast<char>(250);

// How many characters a mask entry may hold, and the highest digit it may
// use, for an exchange with `lineCount` extensions.
constexpr int maskEntryLimit(int lineCount) { return lineCount == 3 ? 3 : 8; }
constexpr char highestMaskDigit(int lineCount) { return lineCount == 3 ? '3' : '8'; }

// One character per extension j below `lineCount`: '1' + j when bit j is set,
// maskAbsent when it is clear; at most maskEntryLimit characters.
std::string maskDigits(std::uint8_t mask, int lineCount);

// The digits '1' + j of the set bits among the first `lineCount` extensions
// (at most eight), in increasing order: what a mask entry starts with.
std::string maskEntryText(std::uint8_t mask, int lineCount);

// What a typed mask entry amounts to. An error leaves the mask 0.
enum class MaskEntryResult {
  ok,
  badDigit,       // a character other than '1' to the highest digit
  emptyForNumber  // nothing typed where the slot holds a number
};
struct MaskEntry {
  MaskEntryResult result = MaskEntryResult::ok;
  std::uint8_t mask = 0;
};

// Reads `entry` as a set of extension digits: each may come more than once
// and in any order, and an empty entry is the empty mask unless
// `numberInSlot` asks for at least one extension.
MaskEntry parseMaskEntry(std::string_view entry, int lineCount, bool numberInSlot);

}  // namespace config
