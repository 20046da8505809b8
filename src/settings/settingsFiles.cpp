#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "pc/bios.h"
#include "pc/dos.h"
#include "pc/fatalExit.h"
#include "settings/accessPassword.h"
#include "settings/settings.h"
#include "settings/settingsFile.h"
#include "support/exitCodes.h"
#include "text/textTable.h"

namespace settings {
namespace {

constexpr const char* settingsExtension = ".CFG";
constexpr const char* defaultBaseName = "PBXCON";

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

// The port that the BIOS reports, up to the saved one: the first port with
// no address ends the ports the machine has. Port 1 stays when it has none.
int limitToBiosPorts(int port) {
  const int wanted = std::min(port, 4);
  for (int i = 0; i < wanted; ++i) {
    if (pc::peek(pc::Bios::dataSegment, pc::Bios::serialTable + 2 * i) == 0) return std::max(i, 1);
  }
  return std::clamp(port, 1, 4);
}

ScreenModes screenModesOf(const SettingsFile& file) {
  return {file.screenMaxX, file.screenMaxY, file.colourMode, file.graphicsMode};
}

void apply(Settings& settings, const SettingsFile& file, int driver) {
  if (settings.screen) settings.screen->takeScreenModes(screenModesOf(file), driver);
  takePortsAndPassword(settings, file);
  settings.spareText1 = unpackText(file.spareText1);
  settings.spareText2 = unpackText(file.spareText2);
  settings.selectedPort = limitToBiosPorts(settings.selectedPort);
}

}  // namespace

std::string programFileName(const Settings& settings, std::string_view extension) {
  if (settings.programFileNameHook) return settings.programFileNameHook(extension);
  return std::string(defaultBaseName) + std::string(extension);
}

void takePortsAndPassword(Settings& settings, const SettingsFile& file) {
  settings.selectedPort = file.selectedPort;
  for (int i = 0; i < 4; ++i) {
    settings.ports.portAddress[i] = file.portAddress[i];
    settings.ports.portIrq[i] = file.portIrq[i];
  }
  loadAccessPassword(settings, file.accessPassword);
}

std::optional<SettingsFile> readSettingsFile(int driver) {
  Settings& settings = Settings::current();
  // Read-only is enough: a settings file the user protected still counts.
  std::FILE* file = pc::dosOpen(programFileName(settings, settingsExtension), "rb");
  if (!file) settingsFileMissing();
  std::optional<SettingsFile> saved;
  if (pc::filelength(file) == settingsLayout::size) {
    SettingsBytes bytes;
    if (std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size()) {
      saved = decodeSettingsFile(bytes);
      apply(settings, *saved, driver);
    }
  }
  std::fclose(file);
  return saved;
}

void writeSettingsFile() {
  Settings& settings = Settings::current();
  const std::string path = programFileName(settings, settingsExtension);
  std::vector<std::uint8_t> content;
  if (!readExisting(path, content)) return;
  SettingsBytes old{};
  std::copy_n(content.begin(), std::min(content.size(), old.size()), old.begin());
  SettingsFile out = decodeSettingsFile(old);
  if (settings.screen) {
    const ScreenModes screen = settings.screen->screenModes();
    out.screenMaxX = screen.screenMaxX;
    out.screenMaxY = screen.screenMaxY;
    out.colourMode = screen.colourMode;
    out.graphicsMode = screen.graphicsMode;
  }
  out.selectedPort = static_cast<std::int16_t>(settings.selectedPort);
  for (int i = 0; i < 4; ++i) {
    out.portAddress[i] = settings.ports.portAddress[i];
    out.portIrq[i] = static_cast<std::int16_t>(settings.ports.portIrq[i]);
  }
  out.accessPassword = storeAccessPassword(settings);
  out.spareText1 = packText(settings.spareText1.data());
  out.spareText2 = packText(settings.spareText2.data());
  const SettingsBytes bytes = encodeSettingsFile(out);
  // The settings take the first 122 bytes; whatever a longer file holds
  // beyond them stays, so such a file stays ignored as it was.
  if (content.size() < bytes.size()) content.resize(bytes.size());
  std::copy(bytes.begin(), bytes.end(), content.begin());
  // Not written (a read-only file, a full disk): the old file stays whole,
  // and these writes are silent by design.
  static_cast<void>(pc::writeWholeFile(path, content.data(), content.size()));
}

void settingsFileMissing() {
  const Settings& settings = Settings::current();
  if (settings.shutdownScreenHook) settings.shutdownScreenHook();
  std::string message;
  for (int n = 243; n <= 246; ++n) message += text::text(n);
  pc::fatalExit(message, exitCode::console::startupFailure);
}

}  // namespace settings
