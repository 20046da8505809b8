/*
 * Carries out the session's screen requests through the dialogs, the menus and the two line grid
 * windows. Entry and window numbers are looked up on each call from the objects that hold them,
 * and a negative number makes the call do nothing. Grid changes take two steps: markChanged sets a
 * flag, and redrawChanged later refreshes the flagged windows. Line requests wait in the grids
 * until runRequests takes them.
 */
#include "app/consoleScreen.h"

#include <utility>
#include <vector>

#include "app/program.h"
#include "charges/charges.h"
#include "chargesMenu/chargesMenu.h"
#include "chargesMenu/reportOutput.h"
#include "configMenu/configMenu.h"
#include "lineGrid/lineGrid.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/fileSelector.h"
#include "ui/menus/menus.h"
#include "ui/windows/windowManager.h"

namespace app {

namespace {

int menuEntry(session::Entry entry) {
  switch (entry) {
    case session::Entry::send:
      return Program::current().fileMenu.sendEntry;
    case session::Entry::exchangeModel:
      return configMenu::ConfigMenu::current().modelEntry;
    case session::Entry::cardVariant:
      return configMenu::ConfigMenu::current().variantEntry;
    case session::Entry::lineCharge:
      return charges::ChargesMenu::current().lineChargeEntry;
    case session::Entry::resetCounters:
      return charges::ChargesMenu::current().resetEntry;
    case session::Entry::chargeReport:
      return charges::ChargesMenu::current().reportEntry;
  }
  return -1;
}

// Anything other than the configuration window yields the charges grid, so a further Window value
// would need a case of its own here.
lineGrid::GridLayout& gridOf(session::Window window) {
  lineGrid::LineGrid& grids = lineGrid::LineGrid::current();
  return window == session::Window::configuration ? grids.configuration : grids.charges;
}

}  // namespace

void ConsoleScreen::openStatus(const std::string& text) {
  statusText_ = text;
  ui::openStatusBox(statusText_.c_str());
}

void ConsoleScreen::updateStatus(const std::string& text) {
  // Assigning may move the string's characters, so the box is handed the pointer again after each
  // change.
  statusText_ = text;
  ui::updateStatusBox(statusText_.c_str());
}

void ConsoleScreen::closeStatus() { ui::closeStatusBox(); }

void ConsoleScreen::message(const std::string& text) { ui::messageBox(text.c_str()); }

void ConsoleScreen::message3(const std::string& line1, const std::string& line2, const std::string& line3) {
  ui::messageBox3(line1.c_str(), line2.c_str(), line3.c_str());
}

bool ConsoleScreen::confirm(const std::string& question) { return ui::confirmBox(question.c_str()) == 1; }

void ConsoleScreen::setEntryEnabled(session::Entry entry, bool enabled) {
  const int id = menuEntry(entry);
  // An entry whose text the language file leaves empty was never created.
  if (id >= 0) ui::setMenuEntryEnabled(id, enabled ? 1 : 0);
}

void ConsoleScreen::applyModeRules() { configMenu::applyModeRules(); }

void ConsoleScreen::showExchangeInfo() { configMenu::showExchangeInfo(); }

void ConsoleScreen::refreshWindow(session::Window window) {
  const int w = gridOf(window).window;
  if (w >= 0) ui::refreshWindow(w);
}

void ConsoleScreen::openWindow(session::Window window) {
  const int w = gridOf(window).window;
  if (w >= 0) ui::openWindow(w);
}

void ConsoleScreen::markChanged(session::Window window) { gridOf(window).redraw = true; }

void ConsoleScreen::runRequests() {
  lineGrid::LineGrid& grids = lineGrid::LineGrid::current();
  if (const int line = std::exchange(grids.configuration.pendingLine, -1); line != -1) {
    configMenu::lineDialogRequested(line);
  }
  if (const int line = std::exchange(grids.charges.pendingLine, -1); line != -1)
    charges::showLineCharge(line);
}

void ConsoleScreen::redrawChanged() {
  // The window's paint clears its flag once it has drawn anew.
  for (const session::Window window : {session::Window::configuration, session::Window::charges}) {
    // A window whose number is still negative keeps its flag, as refreshWindow skips it.
    if (gridOf(window).redraw) refreshWindow(window);
  }
}

std::optional<std::string> ConsoleScreen::askText(const std::string& prompt, int maxLength) {
  // The extra byte holds the closing zero: a maxLength of 12 gives 13 bytes, all zero, so the edit
  // starts empty. A zero result from editText becomes nullopt, which callers can tell apart from
  // an empty text.
  std::vector<char> buffer(static_cast<std::size_t>(maxLength) + 1, '\0');
  if (!ui::editText(prompt.c_str(), buffer.data(), maxLength, 0)) return std::nullopt;
  return std::string(buffer.data());
}

std::optional<std::string> ConsoleScreen::chooseFile(const std::string& title, const std::string& extension) {
  const char* path = ui::chooseFile(title.c_str(), extension.c_str());
  if (!path) return std::nullopt;
  return std::string(path);
}

}  // namespace app
