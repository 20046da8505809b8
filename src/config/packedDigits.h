#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace config {

// Telephone numbers as packed decimal digits: digit 2k in the low nibble of
// byte k, digit 2k+1 in its high nibble. A nibble of F ends the number and
// every nibble after it is F, so an empty number is all 0xFF bytes. A field
// of n bytes holds up to 2n digits.

// Stores `digits` into `field`: digits beyond 2 x field.size() are dropped,
// missing ones become F nibbles.
void packDigits(std::string_view digits, std::span<std::uint8_t> field);

// The digits held in `field`, up to the first F nibble (low nibble first). A
// nibble from A to E gives the character 0x30 + nibble (":" to ">").
std::string unpackDigits(std::span<const std::uint8_t> field);

}  // namespace config
