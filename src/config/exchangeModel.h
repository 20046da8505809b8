#pragma once

#include <array>
#include <cstdint>

#include "config/imageHeader.h"

namespace config {

// One of the nine exchange models the model choice offers: its header values,
// the TEXT that names it and the FLOW flag that offers it.
struct ExchangeModel {
  std::uint8_t exchangeType;
  std::uint8_t cardCount;
  std::uint8_t lineCount;
  int nameText;
  int offerFlow;
};

inline constexpr std::array<ExchangeModel, 9> exchangeModels = {{
    {1, 0, 3, 120, 0},
    {1, 0, 8, 121, 1},
    {1, 0, 16, 122, 2},
    {1, 0, 24, 123, 3},
    {2, 0, 16, 124, 4},
    {2, 0, 24, 125, 5},
    {2, 4, 0, 126, 6},
    {2, 4, 16, 127, 7},
    {2, 4, 24, 128, 8},
}};

// The model whose header values `header` has, or -1.
int exchangeModelOf(ConstImageHeader header);

// The TEXT number naming the exchange of an arbitrary header, or -1 when its
// combination has no name. A type-1 exchange is named by its line count
// alone; a type-2 exchange by its line count with or without trunk cards.
int modelNameText(ConstImageHeader header);

// The name itself from the current text table; empty when there is none.
const char* modelName(ConstImageHeader header);

}  // namespace config
