#include "settingsMenu/consoleSettings.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "pc/bgi.h"
#include "pc/dos.h"
#include "ui/display/display.h"
#include "ui/windows/windowManager.h"

namespace settingsMenu {
namespace {

constexpr const char* layoutExtension = ".WIN";

void invalidateStoredLayout() {
  ui::WindowRecord* layout = ui::storedLayout();
  if (!layout) return;
  for (int i = 0; i < ui::maxWindows; ++i) layout[i].valid = 0;
}

// Switches the VGA driver to the saved mode. A mode the driver does not
// offer leaves the mode in force.
void restoreGraphicsMode(int driver, int savedMode) {
  if (driver != pc::VGA || pc::getgraphmode() == savedMode) return;
  if (savedMode < pc::VGALO || savedMode > pc::VGAHI) return;
  pc::setgraphmode(savedMode);
  ui::setGraphDriver(driver, savedMode);
  ui::updateDesktopArea();
}

// Fills the stored layout from the layout file's records; more records than
// the window table holds are ignored. Records whose open flag is neither 0
// nor 1 are kept but not used.
void readLayout(std::FILE* file, long length) {
  ui::WindowRecord* layout = ui::storedLayout();
  if (!layout) return;
  const long count = std::min<long>(length / ui::recordLayout::size, ui::maxWindows);
  for (long i = 0; i < count; ++i) {
    std::uint8_t bytes[ui::recordLayout::size];
    if (std::fread(bytes, 1, sizeof bytes, file) != sizeof bytes) {
      invalidateStoredLayout();
      return;
    }
    ui::readRecordBytes(bytes, layout[i]);
    layout[i].valid = layout[i].open == 0 || layout[i].open == 1 ? 1 : 0;
  }
}

}  // namespace

settings::ScreenModes ConsoleSettingsScreen::screenModes() {
  return {static_cast<std::int16_t>(pc::getmaxx()), static_cast<std::int16_t>(pc::getmaxy()),
          static_cast<std::int16_t>(ui::chosenColourMode()), static_cast<std::int16_t>(pc::getgraphmode())};
}

void ConsoleSettingsScreen::takeScreenModes(const settings::ScreenModes& saved, int driver) {
  ui::selectColourScheme(saved.colourMode);
  restoreGraphicsMode(driver, saved.graphicsMode);
}

void readSettingsFiles(int driver) {
  const settings::Settings& settings = settings::Settings::current();
  invalidateStoredLayout();
  const std::optional<settings::SettingsFile> saved = settings::readSettingsFile(driver);

  const int maxX = pc::getmaxx();
  const int maxY = pc::getmaxy();
  std::FILE* layoutFile = pc::dosOpen(settings::programFileName(settings, layoutExtension), "rb");
  if (!layoutFile) return;
  const long length = pc::filelength(layoutFile);
  if (saved && length >= 0 && length % ui::recordLayout::size == 0 && saved->screenMaxX == maxX &&
      saved->screenMaxY == maxY) {
    readLayout(layoutFile, length);
  }
  std::fclose(layoutFile);
}

void writeSettingsFiles() {
  const settings::Settings& settings = settings::Settings::current();
  settings::writeSettingsFile();
  const ui::WindowRecord* table = ui::windowTable();
  const int count = table ? ui::windowCount() : 0;
  std::vector<std::uint8_t> content(static_cast<std::size_t>(count) * ui::recordLayout::size);
  for (int i = 0; i < count; ++i) ui::writeRecordBytes(table[i], content.data() + i * ui::recordLayout::size);
  // A layout file that could not be written keeps its old contents whole;
  // silent like the settings file.
  static_cast<void>(pc::writeWholeFile(settings::programFileName(settings, layoutExtension), content.data(),
                                       content.size()));
}

}  // namespace settingsMenu
