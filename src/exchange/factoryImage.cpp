#include "exchange/factoryImage.h"

#include <algorithm>
#include <string_view>

#include "exchange/littleEndian.h"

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

// A length byte, then the digits in plain ASCII.
void setPlainDigits(std::span<std::uint8_t, image::headerSize> header, std::size_t field,
                    std::string_view digits) {
  header[field] = static_cast<std::uint8_t>(digits.size());
  std::copy(digits.begin(), digits.end(), header.begin() + static_cast<std::ptrdiff_t>(field + 1));
}

// The header of an exchange of `m` before its first reset: number slots
// empty, variant 1, no digits; every other byte 0.
void setBlankHeader(std::span<std::uint8_t, image::headerSize> h, const ExchangeModel& m,
                    SoftwareVersion version) {
  std::fill(h.begin(), h.end(), std::uint8_t{0});
  packDigits("", h.subspan(headerField::numberSlots, headerField::slotCount * headerField::slotSize));
  h[headerField::variant] = 1;
  h[headerField::exchangeType] = m.exchangeType;
  h[headerField::cardCount] = m.cardCount;
  h[headerField::lineCount] = m.lineCount;
  h[headerField::versionMajor] = version.major;
  h[headerField::versionMinor] = version.minor;
}

void fillExtension(std::span<std::uint8_t, image::recordSize> r, int i, bool longFormat) {
  r[recordField::lineClass] = classes[i % classes.size()];
  r[recordField::lineKind] = longFormat && i == recentKindLine ? recentKind : kinds[i % kinds.size()];
  r[recordField::switchA] = i % 2 == 0 ? 1 : 0;
  if (i == 0) {
    packDigits("1234", r.subspan(recordField::code, recordField::codeSize));
    if (longFormat) r[recordField::switchB] = 1;
  }
  // The second extension forwards to the operator; the fourth to a mobile.
  if (i == 1) r[recordField::target] = lineNumber(0);
  if (i == 3) {
    r[recordField::target] = recordField::targetExternal;
    packDigits("01719876543", r.subspan(recordField::externalNumber, recordField::externalNumberSize));
  }
}

}  // namespace

SoftwareVersion defaultVersion(int model) {
  return exchangeModels.at(model).exchangeType == 1 ? typeOneVersion : typeTwoVersion;
}

ImageBytes factoryImage(int model, SoftwareVersion version) {
  const ExchangeModel& m = exchangeModels.at(model);
  ImageBytes bytes{};
  StoredImage image(bytes);
  const std::span<std::uint8_t, image::headerSize> h = image.header();
  setBlankHeader(h, m, version);
  image.factoryReset();

  const bool longFormat = image.hasLongFormat();
  writeWord(h, headerField::languageNumber, languageNumber);
  for (const Slot& s : slots) {
    packDigits(s.digits,
               h.subspan(headerField::numberSlots + s.k * headerField::slotSize, headerField::slotSize));
    h[headerField::slotMasks + s.k] = s.mask;
  }
  setPlainDigits(h, headerField::digitsA, "0");
  setPlainDigits(h, headerField::digitsB, "00");
  if (longFormat) {
    // The special line is the operator's; calls go to the groups rather
    // than to a single target line.
    h[headerField::specialLine] = 1;
    h[headerField::targetNumber] = 0;
    const std::uint8_t present = static_cast<std::uint8_t>((1u << std::min<int>(m.lineCount, 8)) - 1);
    for (std::size_t g = 0; g < groupMasks.size(); ++g)
      h[headerField::groupMasks + g] = groupMasks[g] & present;
  }

  for (int i = 0; i < image::lineCount; ++i) {
    const std::span<std::uint8_t, image::recordSize> r = image.record(i);
    r[recordField::index] = static_cast<std::uint8_t>(i);
    if (!image.lineInUse(i)) continue;
    if (i < image::firstTrunkIndex) {
      fillExtension(r, i, longFormat);
    } else if (m.lineCount != 0) {
      // Incoming calls on a trunk ring the operator.
      r[recordField::target] = lineNumber(0);
    }
    image.setChargeCounter(i, startCount(i));
  }
  return bytes;
}

}  // namespace exchange
