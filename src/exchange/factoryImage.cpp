#include "exchange/factoryImage.h"

#include <algorithm>
#include <array>
#include <string>

#include "config/exchangeModel.h"

namespace exchange {

namespace {

constexpr SoftwareVersion typeOneVersion{2, 10};
constexpr SoftwareVersion typeTwoVersion{3, 5};
constexpr std::uint16_t languageNumber = 49;

// The first extensions' settings, repeating every eight extensions. The
// first extension is the operator's: the highest class, its own code.
constexpr std::array<std::uint8_t, 8> classes = {4, 2, 2, 1, 3, 1, 0, 2};
constexpr std::array<std::uint8_t, 8> kinds = {1, 0, 0, 2, 3, 0, 4, 0};
// Kind 5 exists only on small exchanges of recent software; this extension
// gets it there.
constexpr int recentKindLine = 2;
constexpr std::uint8_t recentKind = 5;

struct Slot {
  int k;
  const char* digits;
  std::uint8_t mask;
};
constexpr std::array<Slot, 3> slots = {{
    {0, "0301234567", 0xFF},
    {1, "0800111222", 0x0F},
    {3, "112", 0xFF},
}};

// Call groups 1 to 3 on small exchanges: two extensions each.
constexpr std::array<std::uint8_t, 3> groupMasks = {0x03, 0x0C, 0x30};

// A count that a line could have gathered before the exchange was switched
// on; varies from line to line.
std::uint16_t startCount(int lineIndex) { return static_cast<std::uint16_t>((lineIndex * 53 + 17) % 480); }

void fillExtension(config::ExchangeImage& image, int i, bool longFormat) {
  const config::LineRecord r = image.record(i);
  r.setLineClass(classes[i % classes.size()]);
  r.setLineKind(longFormat && i == recentKindLine ? recentKind : kinds[i % kinds.size()]);
  r.setSwitchA(i % 2 == 0 ? 1 : 0);
  if (i == 0) {
    r.setCode("1234");
    if (longFormat) r.setSwitchB(1);
  }
  // The second extension forwards to the operator; the fourth to a mobile.
  if (i == 1) r.setTarget(static_cast<std::uint8_t>(config::lineNumber(0)));
  if (i == 3) {
    r.setTarget(config::record::targetExternal);
    r.setExternalNumber("01719876543");
  }
}

}  // namespace

SoftwareVersion defaultVersion(int model) {
  return config::exchangeModels.at(model).exchangeType == 1 ? typeOneVersion : typeTwoVersion;
}

config::ExchangeImage factoryImage(int model, SoftwareVersion version) {
  const config::ExchangeModel& m = config::exchangeModels.at(model);
  config::ExchangeImage image;
  image.applyStartupDefaults();
  const config::ImageHeader h = image.header();
  h.setExchangeType(m.exchangeType);
  h.setCardCount(m.cardCount);
  h.setLineCount(m.lineCount);
  h.setVersionMajor(version.major);
  h.setVersionMinor(version.minor);
  image.resetConfiguration();

  const bool longFormat = h.hasLongFormat();
  h.setLanguageNumber(languageNumber);
  for (const Slot& s : slots) {
    h.setSlotDigits(s.k, s.digits);
    h.setSlotMask(s.k, s.mask);
  }
  h.setDigitsA("0");
  h.setDigitsB("00");
  if (longFormat) {
    // The special line is the operator's; calls go to the groups rather
    // than to a single target line.
    h.setSpecialLine(1);
    h.setTargetNumber(0);
    const std::uint8_t present = static_cast<std::uint8_t>((1u << std::min<int>(m.lineCount, 8)) - 1);
    for (std::size_t g = 0; g < groupMasks.size(); ++g) {
      h.setGroupMask(static_cast<int>(g) + 1, groupMasks[g] & present);
    }
  }

  for (int i = 0; i < config::lineCount; ++i) {
    image.record(i).setIndex(static_cast<std::uint8_t>(i));
    if (!image.lineInUse(i)) continue;
    if (i < config::firstTrunkIndex) {
      fillExtension(image, i, longFormat);
    } else if (m.lineCount != 0) {
      // Incoming calls on a trunk ring the operator.
      image.record(i).setTarget(static_cast<std::uint8_t>(config::lineNumber(0)));
    }
    image.setChargeCounter(i, startCount(i));
  }
  return image;
}

}  // namespace exchange
