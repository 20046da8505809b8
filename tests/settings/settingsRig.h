#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "pc/bgi.h"
#include "pc/dos.h"
#include "settings/settings.h"
#include "settings/settingsFile.h"
#include "settingsMenu/consoleSettings.h"
#include "sim/testMachine.h"
#include "text/textTable.h"
#include "ui/display/display.h"
#include "ui/toolkitRig.h"
#include "ui/windows/windowManager.h"

namespace settingstest {

inline constexpr const char* settingsName = "PBXCON.CFG";
inline constexpr const char* layoutName = "PBXCON.WIN";
// Cheap hashing: tests run under the sanitizers, and the cost is stored
// with each hash anyway.
inline constexpr int testCost = 4;

inline void fixedSalt(std::span<std::uint8_t> salt) {
  for (std::size_t i = 0; i < salt.size(); ++i) salt[i] = static_cast<std::uint8_t>(0xC0 + i);
}

// What the program has up when it reads its settings: a test machine with
// `serialPorts` COM ports, the toolkit with VGA in its 640 x 350 mode and the
// colour scheme that a colour display starts with, window tables of its own,
// TEXT 243 to 246, and fresh settings with cheap hashing and a fixed salt
// that keep the console's screen modes.
struct Rig : uiTest::ToolkitRig {
  explicit Rig(int serialPorts = 4) {
    for (int n = 1; n <= serialPorts; ++n) tm.attachSerial(n);
    int driver = pc::VGA, mode = pc::VGAMED;
    pc::initgraph(&driver, &mode);
    ui::setGraphDriver(driver, mode);
    ui::selectColourScheme(1);
    windows.windowTable = windowTable.data();
    windows.storedLayout = storedLayout.data();
    for (int n = 243; n <= 246; ++n) texts.set(text::Category::text, n, "<" + std::to_string(n) + ">");
    settings.passwordCost = testCost;
    settings.saltSource = fixedSalt;
    settings.screen = &screen;
  }

  void read() { settingsMenu::readSettingsFiles(pc::VGA); }

  sim::TestMachine tm;
  std::array<ui::WindowRecord, ui::maxWindows> windowTable{};
  std::array<ui::WindowRecord, ui::maxWindows> storedLayout{};
  settings::Settings settings;
  settingsMenu::ConsoleSettingsScreen screen;
};

inline std::string bytesOf(const settings::SettingsFile& file) {
  const settings::SettingsBytes bytes = settings::encodeSettingsFile(file);
  return std::string(bytes.begin(), bytes.end());
}

inline settings::SettingsFile decoded(const std::string& bytes) {
  settings::SettingsBytes raw{};
  for (std::size_t i = 0; i < raw.size() && i < bytes.size(); ++i)
    raw[i] = static_cast<std::uint8_t>(bytes[i]);
  return settings::decodeSettingsFile(raw);
}

inline int word(const std::string& bytes, int offset) {
  return static_cast<std::uint8_t>(bytes.at(offset)) | static_cast<std::uint8_t>(bytes.at(offset + 1)) << 8;
}

inline std::string fieldText(const settings::TextField& field, int length) {
  return std::string(field.begin(), field.begin() + length);
}

}  // namespace settingstest
