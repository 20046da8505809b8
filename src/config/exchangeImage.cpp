#include "config/exchangeImage.h"

#include <algorithm>

namespace config {

namespace {

constexpr std::uint8_t startVariant = 1;
constexpr std::uint8_t startExchangeType = 1;
constexpr std::uint8_t startCardCount = 0;
constexpr std::uint8_t startLineCount = 8;

// With the eight-position variant, slot 0 serves every extension and slots 1
// to 8 each serve the extension of their own number.
constexpr std::uint8_t eightPositionSlotMask(int k) {
  if (k == 0) return 0xFF;
  if (k <= 8) return static_cast<std::uint8_t>(1u << (k - 1));
  return 0;
}

}  // namespace

bool ExchangeImage::lineInUse(int lineIndex) const {
  const ConstImageHeader h = header();
  if (lineIndex < firstTrunkIndex) return lineIndex < h.lineCount();
  const int card = (lineIndex - firstTrunkIndex) / trunkCardStride;
  const int position = (lineIndex - firstTrunkIndex) % trunkCardStride;
  return card < h.cardCount() && position < h.trunkPositionsPerCard();
}

void ExchangeImage::applyStartupDefaults() {
  const ImageHeader h = header();
  std::fill(h.bytes().begin(), h.bytes().end(), std::uint8_t{0});
  for (int k = 0; k < header::slotCount; ++k) h.numberSlot(k)[0] = emptyDigitPair;
  h.setVariant(startVariant);
  h.setDigitsA("");
  h.setDigitsB("");
  h.setExchangeType(startExchangeType);
  h.setCardCount(startCardCount);
  h.setLineCount(startLineCount);
}

void ExchangeImage::resetConfiguration() {
  const ImageHeader h = header();
  const std::uint8_t firstNumber = h.lineCount() != 0 ? firstExtensionNumber : firstTrunkNumber;
  h.setTargetNumber(firstNumber);
  h.setLineNumberA(firstNumber);
  h.setLineNumberB(firstNumber);

  // The masks follow the slots as they are before the slots are emptied.
  for (int k = 0; k < header::slotCount; ++k) {
    if (h.variant() == 1) {
      h.setSlotMask(k, h.slotDigits(k).empty() ? 0 : 0xFF);
    } else {
      h.setSlotMask(k, eightPositionSlotMask(k));
    }
  }
  for (int k = 0; k < header::slotCount; ++k) h.setSlotDigits(k, "");

  // The record's own index and its reserved bytes stay as they are.
  for (int i = 0; i < lineCount; ++i) {
    const LineRecord r = record(i);
    r.setLineClass(0);
    r.setLineKind(0);
    r.setTarget(record::targetNone);
    r.setSwitchA(0);
    r.setSwitchB(0);
    r.setCode("0000");
    r.setExternalNumber("");
    setChargeCounter(i, 0);
  }
  h.setSpecialLine(0);
}

}  // namespace config
