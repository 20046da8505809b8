/*
 * Sets up a small console on the simulated machine and runs a main loop that serves keys, mouse
 * and queued actions. The constructor prepares texts, settings file, serial peer and an eight-line
 * image, which a test may still change before start() builds windows and menus from them. From
 * then on the program runs inside the lambda given to startProgram(), and the test reaches it by
 * simulated input or through pendingAction_. The query helpers read the menu table and the screen
 * directly.
 */
#include "configMenuRig.h"

#include <string>

#include "pc/bgi.h"
#include "ui/display/colourSchemes.h"
#include "ui/input/input.h"
#include "ui/menus/menus.h"
#include "ui/windows/popupArea.h"
#include "ui/windows/saveUnder.h"
#include "ui/windows/windowManager.h"

namespace configMenu::test {

namespace {

// The settings file the password changes write to, beside the program.
constexpr const char* settingsFileName = "PBXCON.CFG";
constexpr int settingsFileSize = 122;

int addWindow(const char* title, int x) {
  ui::WindowSpec spec;
  spec.title = title;
  spec.x = static_cast<std::int16_t>(x);
  spec.y = 40;
  spec.width = 250;
  spec.height = 150;
  spec.minWidth = 100;
  spec.minHeight = 60;
  const int w = ui::createWindow(spec);
  ui::openWindow(w);
  return w;
}

}  // namespace

ConfigMenuTest::ConfigMenuTest() {
  machine();
  loadEnglish(texts);
  // Has to be in place before a test calls withPassword(), which hashes at this cost.
  settings.passwordCost = 4;
  machine().writeFile(settingsFileName, std::string(settingsFileSize, '\0'));
  // The same port that start() opens the link on, so the peer sees what the program sends.
  peer = &machine().attachSerial(1);
  smallExchange(8);
}

ConfigMenuTest::~ConfigMenuTest() = default;

// An empty stored password means that none is required.
void ConfigMenuTest::withoutPassword() { settings.accessPassword = {}; }

void ConfigMenuTest::withPassword(const char* password) {
  // A failed ASSERT leaves only this helper; the test is marked as failed but runs on.
  ASSERT_EQ(settings::setAccessPassword(password), 1);
}

void ConfigMenuTest::smallExchange(int lines, int major, int minor) {
  image.applyStartupDefaults();
  image.resetConfiguration();
  // The header is a view whose setters write into the image, so it can be const and need not be
  // stored back.
  const config::ImageHeader h = image.header();
  h.setLineCount(static_cast<std::uint8_t>(lines));
  h.setVersionMajor(static_cast<std::uint8_t>(major));
  h.setVersionMinor(static_cast<std::uint8_t>(minor));
  image.offline = false;
}

sim::Driver& ConfigMenuTest::start() {
  return startProgram([this] {
    // The order matters: the tables have to exist before windows and menu entries are added to
    // them.
    uiTest::startGraphics(pc::VGAMED, 1);
    ui::initSaveUnder();
    ui::allocWindowTables();
    ui::allocMenuTable();
    lineGrid.charges.window = addWindow("Call charges", 10);
    lineGrid.configuration.window = addWindow("Configuration", 300);
    session::openLink(1);

    ui::MenuItemSpec title;
    title.text = "File";
    title.quickHelp = "";
    const int file = ui::addMenuEntry(title);
    ui::MenuItemSpec entry;
    entry.parentId = static_cast<std::uint16_t>(file);
    entry.flags = ui::menuFlag::command;
    entry.text = "Load...";
    entry.hotLetter = 'L';
    configMenu.fileLoadEntry = ui::addMenuEntry(entry);
    entry.text = "Save...";
    entry.hotLetter = 'S';
    configMenu.fileSaveEntry = ui::addMenuEntry(entry);
    // Comes after the load and save entries have their ids, because without a password the menu
    // enables both as it is built.
    buildConfigurationMenu();

    ui::drawMenuBar();
    ui::initMouse();
    ui::showMouseCursor();
    for (;;) {
      if (ui::keyAvailable()) {
        const int c = ui::readKey();
        // An extended key arrives as a 0 followed by its scan code, so Alt+E takes two reads;
        // other keys take one and are passed on as ordinary.
        const int e = c == 0 ? ui::readKey() : ui::menuKey::ordinary;
        if (!ui::popupOpen()) ui::menuKeyboard(c, e);
      }
      if (ui::pollMouse() != 0 && !ui::popupOpen()) ui::menuMouse();
      if (pendingAction_) {
        const auto action = std::move(pendingAction_);
        // Cleared before the call, so that the action runs once and not again on each turn of the
        // loop.
        pendingAction_ = nullptr;
        answer = action();
      }
    }
  });
}

void ConfigMenuTest::runEntry(char hotLetter) {
  user().altKey('E');
  user().key(static_cast<std::uint8_t>(hotLetter));
}

void ConfigMenuTest::runInProgram(std::function<int()> action) {
  pendingAction_ = std::move(action);
  // Stays at -100 until the action returns, so while its dialog is still open the answer is
  // visibly missing.
  answer = -100;
  user().advanceMs(1);
  user().runUntilIdle();
}

void ConfigMenuTest::enterText(const char* text) {
  user().typeText(text);
  user().key(enter);
}

bool ConfigMenuTest::enabled(int id) const {
  const ui::MenuItem* table = ui::menuTable();
  for (int i = 0; i < ui::menuTableSize; ++i) {
    const ui::MenuItem& m = table[i];
    // The table's ids are compared with the low byte only, so an id of -1 would be looked up as
    // 255.
    if (m.inUse() && m.isCommand() && m.id == (id & 0xFF)) return m.enabled();
  }
  ADD_FAILURE() << "no entry with id " << id;
  return false;
}

std::vector<std::string> ConfigMenuTest::pullDown() const {
  std::vector<std::string> shown;
  const ui::MenuItem* table = ui::menuTable();
  for (int t = menus.firstTitle; t >= 0; t = table[t].nextTitle) {
    if (table[t].id != configMenu.titleId) continue;
    for (int e = table[t].firstCommand; e >= 0; e = table[e].nextCommand) {
      shown.emplace_back(table[e].isSeparator() ? "-" : table[e].text);
    }
  }
  return shown;
}

bool ConfigMenuTest::dialogShows(const char* text) {
  // Parks the mouse cursor near the lower right corner of the 640 by 350 screen, away from the
  // words being looked for.
  driver().mouseMove(630, 340);
  // The colour is part of the match, so the same words drawn elsewhere in another colour do not
  // count.
  return screen().showsText(text, ui::schemeColour(ui::slot::dialogText));
}

}  // namespace configMenu::test
