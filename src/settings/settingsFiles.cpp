#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "pc/bgi.h"
#include "pc/dos.h"
#include "settings/accessPassword.h"
#include "settings/settings.h"
#include "settings/settingsFile.h"
#include "text/textTable.h"
#include "ui/display/display.h"
#include "ui/windows/windowManager.h"

namespace settings {
namespace {

constexpr const char* settingsExtension = ".CFG";
constexpr const char* layoutExtension = ".WIN";
constexpr const char* defaultBaseName = "PBXCON";

std::string fileName(const Settings& settings, const char* extension) {
  if (settings.programFileNameHook) return settings.programFileNameHook(extension);
  return std::string(defaultBaseName) + extension;
}

// The whole content of an existing file; false when it cannot be opened or
// read, which leaves a missing settings file uncreated.
bool readExisting(const std::string& path, std::vector<std::uint8_t>& content) {
  std::FILE* file = pc::dosOpen(path, "rb");
  if (!file) return false;
  const long length = pc::filelength(file);
  bool read = length >= 0;
  if (read) {
    content.resize(static_cast<std::size_t>(length));
    read = std::fread(content.data(), 1, content.size(), file) == content.size();
  }
  std::fclose(file);
  return read;
}

void invalidateStoredLayout() {
  ui::WindowRecord* layout = ui::storedLayout();
  if (!layout) return;
  for (int i = 0; i < ui::maxWindows; ++i) layout[i].valid = 0;
}

// The port that the BIOS reports, up to the saved one: the first port with
// no address ends the ports the machine has. Port 1 stays when it has none.
int limitToBiosPorts(int port) {
  const int wanted = std::min(port, 4);
  for (int i = 0; i < wanted; ++i) {
    if (pc::peek(pc::Bios::dataSegment, pc::Bios::serialTable + 2 * i) == 0) return std::max(i, 1);
  }
  return std::clamp(port, 1, 4);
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

void apply(Settings& settings, const SettingsFile& file, int driver) {
  ui::selectColourScheme(file.colourMode);
  takePortsAndPassword(settings, file);
  settings.spareText1 = unpackText(file.spareText1);
  settings.spareText2 = unpackText(file.spareText2);
  restoreGraphicsMode(driver, file.graphicsMode);
  settings.selectedPort = limitToBiosPorts(settings.selectedPort);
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

void takePortsAndPassword(Settings& settings, const SettingsFile& file) {
  settings.selectedPort = file.selectedPort;
  for (int i = 0; i < 4; ++i) {
    settings.ports.portAddress[i] = file.portAddress[i];
    settings.ports.portIrq[i] = file.portIrq[i];
  }
  loadAccessPassword(settings, file.accessPassword);
}

void readSettingsFiles(int driver) {
  Settings* settings = Settings::current();
  if (!settings) return;
  invalidateStoredLayout();

  // Read-only is enough: a settings file the user protected still counts.
  std::FILE* file = pc::dosOpen(fileName(*settings, settingsExtension), "rb");
  if (!file) settingsFileMissing();
  bool read = false;
  SettingsFile saved;
  if (pc::filelength(file) == settingsLayout::size) {
    SettingsBytes bytes;
    if (std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size()) {
      saved = decodeSettingsFile(bytes);
      apply(*settings, saved, driver);
      read = true;
    }
  }
  std::fclose(file);

  const int maxX = pc::getmaxx();
  const int maxY = pc::getmaxy();
  std::FILE* layoutFile = pc::dosOpen(fileName(*settings, layoutExtension), "rb");
  if (!layoutFile) return;
  const long length = pc::filelength(layoutFile);
  if (read && length >= 0 && length % ui::recordLayout::size == 0 && saved.screenMaxX == maxX &&
      saved.screenMaxY == maxY) {
    readLayout(layoutFile, length);
  }
  std::fclose(layoutFile);
}

void writeSettingsFile() {
  Settings* settings = Settings::current();
  if (!settings) return;
  const std::string path = fileName(*settings, settingsExtension);
  std::vector<std::uint8_t> content;
  if (!readExisting(path, content)) return;
  SettingsFile out;
  out.screenMaxX = static_cast<std::int16_t>(pc::getmaxx());
  out.screenMaxY = static_cast<std::int16_t>(pc::getmaxy());
  out.colourMode = static_cast<std::int16_t>(ui::chosenColourMode());
  out.selectedPort = static_cast<std::int16_t>(settings->selectedPort);
  out.graphicsMode = static_cast<std::int16_t>(pc::getgraphmode());
  for (int i = 0; i < 4; ++i) {
    out.portAddress[i] = settings->ports.portAddress[i];
    out.portIrq[i] = static_cast<std::int16_t>(settings->ports.portIrq[i]);
  }
  out.accessPassword = storeAccessPassword(*settings);
  out.spareText1 = packText(settings->spareText1.data());
  out.spareText2 = packText(settings->spareText2.data());
  const SettingsBytes bytes = encodeSettingsFile(out);
  // The settings take the first 122 bytes; whatever a longer file holds
  // beyond them stays, so such a file stays ignored as it was.
  if (content.size() < bytes.size()) content.resize(bytes.size());
  std::copy(bytes.begin(), bytes.end(), content.begin());
  // Not written (a read-only file, a full disk): the old file stays whole,
  // and these writes are silent by design.
  static_cast<void>(pc::writeWholeFile(path, content.data(), content.size()));
}

void writeSettingsFiles() {
  Settings* settings = Settings::current();
  if (!settings) return;
  writeSettingsFile();
  const ui::WindowRecord* table = ui::windowTable();
  const int count = table ? ui::windowCount() : 0;
  std::vector<std::uint8_t> content(static_cast<std::size_t>(count) * ui::recordLayout::size);
  for (int i = 0; i < count; ++i) ui::writeRecordBytes(table[i], content.data() + i * ui::recordLayout::size);
  // A layout file that could not be written keeps its old contents whole;
  // silent like the settings file.
  static_cast<void>(pc::writeWholeFile(fileName(*settings, layoutExtension), content.data(), content.size()));
}

void settingsFileMissing() {
  Settings* settings = Settings::current();
  if (settings && settings->shutdownScreenHook) settings->shutdownScreenHook();
  for (int n = 243; n <= 246; ++n) pc::writeStderr(text::text(n));
  pc::exitProcess(255);
}

}  // namespace settings
