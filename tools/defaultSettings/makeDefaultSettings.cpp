// Writes the settings file that is delivered beside the program: what the
// program itself writes at shutdown on a VGA console in its 640 x 350 mode
// with colour scheme 1, port 1 and the standard port table, and the factory
// password. The settings subsystem's own writer produces it, on a test
// machine. An existing file is left alone: it holds the user's settings.
//
// Usage: makeDefaultSettings PATH

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "pc/bgi.h"
#include "settings/settings.h"
#include "settingsMenu/consoleSettings.h"
#include "sim/testMachine.h"
#include "ui/display/display.h"

namespace {

constexpr const char* settingsName = "C:\\PBXCON.CFG";
constexpr int colourScheme = 1;

std::string writeWithSettingsWriter() {
  sim::TestMachine machine;
  ui::Display display;
  settings::Settings settings;
  settingsMenu::ConsoleSettingsScreen screen;
  settings.screen = &screen;
  settings.programFileNameHook = [](std::string_view extension) {
    return "C:\\PBXCON" + std::string(extension);
  };

  int driver = pc::DETECT, mode = 0;
  pc::initgraph(&driver, &mode);
  pc::setgraphmode(pc::VGAMED);
  ui::setGraphDriver(driver, pc::VGAMED);
  ui::selectColourScheme(colourScheme);

  // The writer only updates a file that exists.
  machine.writeFile(settingsName, "");
  settings::writeSettingsFile();
  return machine.readFile(settingsName);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PATH\n", argv[0]);
    return 2;
  }
  const std::filesystem::path target = argv[1];
  if (std::filesystem::exists(target)) return 0;
  const std::string bytes = writeWithSettingsWriter();
  std::ofstream out(target, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
