#include "charges/defaultsFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <string>

#include "charges/charges.h"
#include "pc/dos.h"
#include "session/session.h"
#include "support/ownedFile.h"

namespace charges {

namespace {

// The highest cost the cost entry's six characters can give.
constexpr float highestCost = 999999.0f;

std::string defaultsPath() { return session::Session::current().programDirectory + defaultsFileName; }

template <std::size_t N>
void copyField(std::span<const std::uint8_t> bytes, std::size_t offset, std::array<char, N>& field) {
  std::transform(bytes.begin() + offset, bytes.begin() + offset + N, field.begin(),
                 [](std::uint8_t b) { return static_cast<char>(b); });
  // Only a terminator inside the field keeps the text in it.
  if (std::find(field.begin(), field.end(), '\0') == field.end()) field.back() = '\0';
}

template <std::size_t N>
void putField(const std::array<char, N>& field, std::size_t offset, DefaultsBytes& bytes) {
  std::transform(field.begin(), field.end(), bytes.begin() + offset,
                 [](char c) { return static_cast<std::uint8_t>(c); });
}

}  // namespace

DefaultsBytes encodeDefaults(const ChargeSettings& settings) {
  DefaultsBytes bytes{};
  const auto cost = std::bit_cast<std::uint32_t>(settings.costPerUnit);
  for (int i = 0; i < 4; ++i) bytes[defaultsLayout::cost + i] = static_cast<std::uint8_t>(cost >> (8 * i));
  putField(settings.currencyText, defaultsLayout::currency, bytes);
  putField(settings.reportHeading, defaultsLayout::heading, bytes);
  return bytes;
}

bool decodeDefaults(std::span<const std::uint8_t> bytes, ChargeSettings& settings) {
  if (bytes.size() != defaultsLayout::size) return false;
  std::uint32_t raw = 0;
  for (int i = 0; i < 4; ++i) raw |= static_cast<std::uint32_t>(bytes[defaultsLayout::cost + i]) << (8 * i);
  const float cost = std::bit_cast<float>(raw);
  // Costs are multiplied and printed as whole numbers; a damaged cost must not
  // bring a value that cannot be, nor take the intact texts down with it.
  settings.costPerUnit =
      std::isfinite(cost) && cost >= 0.0f && cost <= highestCost ? cost : defaultCostPerUnit;
  copyField(bytes, defaultsLayout::currency, settings.currencyText);
  copyField(bytes, defaultsLayout::heading, settings.reportHeading);
  return true;
}

void readDefaultsFile() {
  ChargeSettings& settings = Charges::current().settings;
  support::OwnedFile file(pc::dosOpen(defaultsPath(), "rb"));
  if (file && pc::filelength(file.get()) == static_cast<long>(defaultsLayout::size)) {
    DefaultsBytes bytes{};
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
        decodeDefaults(bytes, settings)) {
      return;
    }
  }
  setDefaultCharges(settings);
}

void writeDefaultsFile() {
  const DefaultsBytes bytes = encodeDefaults(Charges::current().settings);
  // Ignored on purpose: the exit routine has no way left to report it, and
  // the whole-file write leaves the old file as it was.
  static_cast<void>(pc::writeWholeFile(defaultsPath(), bytes.data(), bytes.size()));
}

}  // namespace charges
