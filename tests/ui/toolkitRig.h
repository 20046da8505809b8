#pragma once

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

#include "pc/bgi.h"
#include "support/testPaths.h"
#include "text/languageFile.h"
#include "text/textTable.h"
#include "ui/toolkit/toolkit.h"

namespace uiTest {

// The host of a test's toolkit: each request runs the test's function when
// it gave one and does nothing otherwise.
struct RigHost : ui::ToolkitHost {
  std::function<void()> desktop;
  std::function<void()> statusLine;
  std::function<void()> tick;

  void drawDesktop() override {
    if (desktop) desktop();
  }
  void drawStatusLine() override {
    if (statusLine) statusLine();
  }
  void backgroundTick() override {
    if (tick) tick();
  }
};

// The toolkit as the program builds it, with an empty text table made
// current beside it, for every test of the toolkit's subsystems. The
// references name the subsystems as the tests know them.
struct ToolkitRig : RigHost {
  ToolkitRig() { texts.makeCurrent(); }

  text::TextTable texts;
  ui::Toolkit toolkit{*this};
  ui::Display& display = toolkit.display;
  ui::Input& input = toolkit.input;
  ui::WindowManager& windows = toolkit.windows;
  ui::SaveUnder& store = toolkit.saveUnder;
  ui::Menus& menus = toolkit.menus;
  ui::WindowInteraction& interaction = toolkit.interaction;
  ui::Dialogs& dialogs = toolkit.dialogs;
  ui::ListBox& listBox = toolkit.listBox;
  ui::SettingsForm& settingsForm = toolkit.settingsForm;
};

// Graphics on with the driver the machine detects, switched to `mode` when
// that driver is VGA, in colour scheme `scheme`, with the toolkit's text
// settings and the desktop area measured.
inline void startGraphics(int mode, int scheme) {
  int driver = pc::DETECT, detected = 0;
  pc::initgraph(&driver, &detected);
  if (driver == pc::VGA) pc::setgraphmode(mode);
  ui::selectColourScheme(scheme);
  ui::applyTextSettings();
  ui::updateDesktopArea();
}

// The shipped English texts, read into `table`; a file that cannot be read
// or parsed throws, naming the fault.
inline void loadEnglish(text::TextTable& table) {
  const std::string path = sourceDir() + "/lang/english.lgn";
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (!file) throw std::runtime_error("cannot read " + path);
  const auto fault = text::readLanguageFile(file, table);
  std::fclose(file);
  if (fault) throw std::runtime_error("english.lgn: " + *fault);
}

}  // namespace uiTest
