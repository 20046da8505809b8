#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "settings/textField.h"

// The settings file: exactly 122 bytes, 16-bit numbers little-endian.

namespace settings {

namespace settingsLayout {
constexpr int size = 122;
constexpr int screenMaxX = 0;
constexpr int screenMaxY = 2;
constexpr int colourMode = 4;
constexpr int selectedPort = 6;
constexpr int graphicsMode = 8;
constexpr int portAddress = 10;  // four words, ports 1 to 4
constexpr int portIrq = 18;      // four words, ports 1 to 4
constexpr int accessPassword = 26;
constexpr int spareText1 = 58;
constexpr int spareText2 = 90;
}  // namespace settingsLayout

struct SettingsFile {
  std::int16_t screenMaxX = 0;
  std::int16_t screenMaxY = 0;
  std::int16_t colourMode = 0;
  std::int16_t selectedPort = 0;
  std::int16_t graphicsMode = 0;
  std::array<std::uint16_t, 4> portAddress{};
  std::array<std::int16_t, 4> portIrq{};
  // The fields as stored: scrambled, or for the password possibly hashed.
  TextField accessPassword{};
  TextField spareText1{};
  TextField spareText2{};
};

using SettingsBytes = std::array<std::uint8_t, settingsLayout::size>;

SettingsBytes encodeSettingsFile(const SettingsFile& file);
SettingsFile decodeSettingsFile(const SettingsBytes& bytes);

}  // namespace settings
