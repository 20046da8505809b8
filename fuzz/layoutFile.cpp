// The window layout file, of any length and content, read beside a settings
// file that matches the screen, then used: the program's windows are created
// over the stored records, laid out and drawn, and the top one restored
// when it was stored maximized.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/settingsFile.h"
#include "settingsMachine.h"
#include "ui/windows/windowManager.h"

namespace {

// Draws over the whole client area and past it, as the viewport must clip.
void paint(int, int width, int height, int) { pc::line(-1, -1, width + 1, height + 1); }

// The settings file the program wrote on this screen.
std::string matchingSettings() {
  settings::SettingsFile file;
  file.screenMaxX = static_cast<std::int16_t>(pc::getmaxx());
  file.screenMaxY = static_cast<std::int16_t>(pc::getmaxy());
  file.colourMode = 1;
  file.selectedPort = 1;
  file.graphicsMode = static_cast<std::int16_t>(pc::getgraphmode());
  const settings::SettingsBytes bytes = settings::encodeSettingsFile(file);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzzing::SettingsMachine m;
  static const bool settingsWritten = (m.write(fuzzing::settingsName, matchingSettings()), true);
  static_cast<void>(settingsWritten);
  m.reset();
  m.write(fuzzing::layoutName, std::string_view(reinterpret_cast<const char*>(data), size));
  settingsMenu::readSettingsFiles(pc::VGA);

  for (int i = 0; i < ui::maxWindows; ++i) {
    ui::WindowSpec spec;
    spec.title = "Window";
    spec.open = static_cast<std::int16_t>(i % 2);
    spec.x = static_cast<std::int16_t>(10 * i);
    spec.y = static_cast<std::int16_t>(8 * i);
    spec.width = 200;
    spec.height = 120;
    spec.minWidth = 80;
    spec.minHeight = 60;
    spec.onPaint = paint;
    if (ui::createWindow(spec) < 0) break;
  }
  // Each window drawn on its own, bottom first: the whole desktop redraw
  // would spend most of an input on the background pattern.
  for (int i = 0; i < ui::windowCount(); ++i) ui::layoutWindow(i);
  for (int p = 0; p < ui::openCount(); ++p) {
    for (int i = 0; i < ui::windowCount(); ++i) {
      if (ui::windowTable()[i].open == 1 && ui::windowTable()[i].stackPos == p) {
        ui::drawWindowFrame(i);
        ui::paintClient(i, 1);
      }
    }
  }
  // A window stored maximized goes back to the saved geometry the file
  // brought; the others would only redraw the whole desktop.
  const int top = ui::activeWindow();
  if (top >= 0 && ui::windowTable()[top].maximized) ui::toggleMaximize(top);
  return 0;
}
