/*
 * Looks a header up in the exchangeModels table, either by exact values or by the looser match
 * used for naming.
 */
#include "config/exchangeModel.h"

#include "text/textTable.h"

namespace config {

int exchangeModelOf(ConstImageHeader header) {
  for (std::size_t m = 0; m < exchangeModels.size(); ++m) {
    const ExchangeModel& model = exchangeModels[m];
    if (header.exchangeType() == model.exchangeType && header.cardCount() == model.cardCount &&
        header.lineCount() == model.lineCount) {
      return static_cast<int>(m);
    }
  }
  return -1;
}

// A type-2 header with 2 cards and 16 lines gets TEXT 127 here, although exchangeModelOf returns
// -1 for it, since only the presence of cards counts.
int modelNameText(ConstImageHeader header) {
  const bool typeOne = header.exchangeType() == 1;
  const bool withCards = header.cardCount() != 0;
  for (const ExchangeModel& model : exchangeModels) {
    const bool sameFamily =
        typeOne ? model.exchangeType == 1 : model.exchangeType != 1 && (model.cardCount != 0) == withCards;
    if (sameFamily && model.lineCount == header.lineCount()) return model.nameText;
  }
  return -1;
}

const char* modelName(ConstImageHeader header) {
  const int n = modelNameText(header);
  return n < 0 ? "" : text::text(n);
}

}  // namespace config
