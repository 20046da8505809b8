#pragma once

#include <cstdint>
#include <optional>

#include "config/exchangeImage.h"

namespace exchange {

// An exchange software version, major.minor (minor: two decimal digits).
struct SoftwareVersion {
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
  friend bool operator==(const SoftwareVersion&, const SoftwareVersion&) = default;
};

// The model a simulated exchange is unless told otherwise: eight extensions,
// type 1, no trunk cards, so with its default version it has the long format.
inline constexpr int defaultModel = 1;

// The version an exchange of `model` (0 to 8) runs unless told otherwise:
// 2.10 for type 1, which gives the small exchanges the long format, 3.05 for
// type 2.
SoftwareVersion defaultVersion(int model);

// The configuration an exchange of `model` (0 to 8) holds when it is
// delivered with software `version`: the model's type, cards and lines, and
// settings that a small office might have made, so that a console shows
// something to look at: number slots with masks, line classes and kinds,
// targets, codes and an external number, on small exchanges with the long
// format a special line and call groups. Every record carries its index and
// every line in use a charge count.
// Pre: 0 <= model < 9.
config::ExchangeImage factoryImage(int model, SoftwareVersion version);

}  // namespace exchange
