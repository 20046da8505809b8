#pragma once

#include <array>
#include <cstdint>

#include "exchange/storedImage.h"

namespace exchange {

// One of the nine exchange models: what its header says of it.
struct ExchangeModel {
  std::uint8_t exchangeType;
  std::uint8_t cardCount;
  std::uint8_t lineCount;
};

inline constexpr std::array<ExchangeModel, 9> exchangeModels = {{
    {1, 0, 3},
    {1, 0, 8},
    {1, 0, 16},
    {1, 0, 24},
    {2, 0, 16},
    {2, 0, 24},
    {2, 4, 0},
    {2, 4, 16},
    {2, 4, 24},
}};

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
ImageBytes factoryImage(int model, SoftwareVersion version);

}  // namespace exchange
