#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "charges/chargeSettings.h"

// DEFAULT.DAT in the program directory: the cost per unit, the currency and
// the report heading, kept between runs. The report destination and line last
// only for the run.

namespace charges {

inline constexpr const char* defaultsFileName = "DEFAULT.DAT";

// Byte layout: the cost as a little-endian IEEE single, then the two text
// fields with all their bytes.
namespace defaultsLayout {
inline constexpr std::size_t cost = 0;
inline constexpr std::size_t currency = 4;
inline constexpr std::size_t heading = currency + currencyLength + 1;
inline constexpr std::size_t size = heading + headingLength + 1;
static_assert(size == 77);
}  // namespace defaultsLayout

using DefaultsBytes = std::array<std::uint8_t, defaultsLayout::size>;

// The three kept fields as the file holds them.
DefaultsBytes encodeDefaults(const ChargeSettings& settings);

// Takes the three fields from a file's bytes. Returns false, with `settings`
// unchanged, when the bytes are not exactly a defaults file. Each field stands
// alone: a cost that is not a number from 0 to 999999 (no entry gives
// another) becomes the default cost and the texts are still taken; a text
// field without a terminator is cut at its last byte.
bool decodeDefaults(std::span<const std::uint8_t> bytes, ChargeSettings& settings);

// Reads the file into the current Charges; a missing file or one that is not
// a defaults file gives the defaults (setDefaultCharges). Only the three
// fields: the image's start-up defaults and its reset follow in start-up.
void readDefaultsFile();

// Writes the three fields as the whole new file. A failure is ignored: the
// program is ending and has nobody to tell.
void writeDefaultsFile();

}  // namespace charges
