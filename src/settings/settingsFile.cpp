/*
 * Converts between the settings record and its fixed 122-byte image. Encoding and decoding use the
 * same offsets, so a change to one must be made in the other. Neither checks values: a port number
 * out of range passes through, and text fields are copied as stored, still scrambled or hashed.
 */
#include "settings/settingsFile.h"

#include <algorithm>

#include "support/littleEndian.h"

namespace settings {
namespace {

void putField(SettingsBytes& bytes, int offset, const TextField& field) {
  std::copy(field.begin(), field.end(), bytes.begin() + offset);
}

TextField getField(const SettingsBytes& bytes, int offset) {
  TextField field;
  std::copy_n(bytes.begin() + offset, field.size(), field.begin());
  return field;
}

}  // namespace

SettingsBytes encodeSettingsFile(const SettingsFile& file) {
  namespace at = settingsLayout;
  // Five words, four address and interrupt pairs and three 32-byte fields fill 10 + 16 + 96 = 122
  // bytes.
  SettingsBytes bytes{};
  // The cast keeps the bit pattern: -1 is written as 0xFFFF, and the cast back when decoding gives
  // -1 again.
  support::writeWord(bytes, at::screenMaxX, static_cast<std::uint16_t>(file.screenMaxX));
  support::writeWord(bytes, at::screenMaxY, static_cast<std::uint16_t>(file.screenMaxY));
  support::writeWord(bytes, at::colourMode, static_cast<std::uint16_t>(file.colourMode));
  support::writeWord(bytes, at::selectedPort, static_cast<std::uint16_t>(file.selectedPort));
  support::writeWord(bytes, at::graphicsMode, static_cast<std::uint16_t>(file.graphicsMode));
  for (int i = 0; i < 4; ++i) {
    // Each entry takes two bytes, so the fourth port (i = 3) lies 6 bytes after the start of its
    // table.
    support::writeWord(bytes, at::portAddress + 2 * i, file.portAddress[i]);
    support::writeWord(bytes, at::portIrq + 2 * i, static_cast<std::uint16_t>(file.portIrq[i]));
  }
  putField(bytes, at::accessPassword, file.accessPassword);
  putField(bytes, at::spareText1, file.spareText1);
  putField(bytes, at::spareText2, file.spareText2);
  return bytes;
}

SettingsFile decodeSettingsFile(const SettingsBytes& bytes) {
  namespace at = settingsLayout;
  SettingsFile file;
  file.screenMaxX = static_cast<std::int16_t>(support::readWord(bytes, at::screenMaxX));
  file.screenMaxY = static_cast<std::int16_t>(support::readWord(bytes, at::screenMaxY));
  file.colourMode = static_cast<std::int16_t>(support::readWord(bytes, at::colourMode));
  file.selectedPort = static_cast<std::int16_t>(support::readWord(bytes, at::selectedPort));
  file.graphicsMode = static_cast<std::int16_t>(support::readWord(bytes, at::graphicsMode));
  for (int i = 0; i < 4; ++i) {
    file.portAddress[i] = support::readWord(bytes, at::portAddress + 2 * i);
    file.portIrq[i] = static_cast<std::int16_t>(support::readWord(bytes, at::portIrq + 2 * i));
  }
  file.accessPassword = getField(bytes, at::accessPassword);
  file.spareText1 = getField(bytes, at::spareText1);
  file.spareText2 = getField(bytes, at::spareText2);
  return file;
}

}  // namespace settings
