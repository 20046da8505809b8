#include <algorithm>
#include <cstring>

#include "text/textTable.h"
#include "ui/dialogs/listBox.h"
#include "ui/interaction/windowInteraction.h"
#include "ui/menus/menus.h"
#include "ui/menus/textEntries.h"
#include "ui/windows/windowManager.h"

namespace ui {

namespace {

// The window menu's texts: its title and the first of its six entries
// (MENU, KEYS and QHLP share the entry's number).
constexpr int titleText = 9;
constexpr int openText = 10;
constexpr int closeText = 11;
constexpr int frontText = 12;
constexpr int maximizeText = 13;
constexpr int sizeText = 14;
constexpr int moveText = 15;

const WindowRecord& rec(int i) { return windowTable()[i]; }
bool isOpen(int i) { return rec(i).open == 1; }

// The window menu's separator is its last entry again with the empty text:
// addTextEntry leaves that entry's fields in `spec`.
void addSeparator(MenuItemSpec& spec) {
  spec.text = "";
  addMenuEntry(spec);
}

void enableEntry(int id, bool enabled) {
  if (id != -1) setMenuEntryEnabled(id, enabled ? 1 : 0);
}

// The windows a command can act on, in window-index order, and their titles.
struct Candidates {
  int count = 0;
  int window[listCapacity] = {};
  char titles[listCapacity][listItemSize] = {};
  int longest = 0;
};

template <typename Pred>
void collect(Candidates& c, Pred isCandidate) {
  for (int i = 0; i < windowCount() && c.count < listCapacity; ++i) {
    if (!isCandidate(i)) continue;
    const char* title = rec(i).title ? rec(i).title : "";
    std::strncpy(c.titles[c.count], title, listItemSize - 1);
    c.longest = std::max(c.longest, static_cast<int>(std::strlen(c.titles[c.count])));
    c.window[c.count++] = i;
  }
}

// The pattern all six commands share: with two candidates or more the user
// picks one from a choice list titled with the command's own entry text;
// with one it is taken at once. Every command but opening holds window
// refreshes off while its action runs.
template <typename Pred>
void runCommand(int menuText, Pred isCandidate, int (*action)(int), bool holdsRefreshes) {
  if (!windowTable()) return;
  Candidates c;
  collect(c, isCandidate);
  if (c.count == 0) return;
  int chosen = 0;
  if (c.count >= 2) chosen = choiceList(text::menu(menuText), c.titles, c.count, c.longest + 1, 0);
  if (chosen < 0 || chosen >= c.count) return;
  if (holdsRefreshes) setWindowBusy(true);
  action(c.window[chosen]);
  if (holdsRefreshes) setWindowBusy(false);
}

}  // namespace

void buildWindowMenu() {
  WindowInteraction& s = WindowInteraction::current();

  MenuItemSpec title;
  title.flags = 0;
  title.text = text::menu(titleText);
  title.quickHelp = "";
  title.onCommand = nullptr;
  const int titleId = addMenuEntry(title);

  MenuItemSpec spec;
  spec.flags = menuFlag::command | menuFlag::enabled;
  spec.parentId = static_cast<std::uint16_t>(titleId);
  spec.accelerator = 0;
  s.openEntry = addTextEntry(spec, openText, openWindowCommand);
  s.closeEntry = addTextEntry(spec, closeText, closeWindowCommand);
  if (text::menu(openText)[0] || text::menu(closeText)[0]) addSeparator(spec);
  s.frontEntry = addTextEntry(spec, frontText, frontWindowCommand);
  if (text::menu(frontText)[0]) addSeparator(spec);
  s.maximizeEntry = addTextEntry(spec, maximizeText, maximizeWindowCommand);
  s.sizeEntry = addTextEntry(spec, sizeText, sizeWindowCommand);
  if (text::menu(maximizeText)[0] || text::menu(sizeText)[0]) addSeparator(spec);
  s.moveEntry = addTextEntry(spec, moveText, moveWindowCommand);
}

void updateWindowMenu() {
  const WindowInteraction& s = WindowInteraction::current();
  const int open = openCount();
  const int closed = windowCount() - open;
  enableEntry(s.openEntry, closed >= 1);
  enableEntry(s.closeEntry, open >= 1);
  enableEntry(s.frontEntry, open >= 2);
  enableEntry(s.maximizeEntry, open >= 1);
  enableEntry(s.sizeEntry, open >= 1);
  enableEntry(s.moveEntry, open >= 1);
}

void openWindowCommand(int) {
  runCommand(
      openText, [](int i) { return !isOpen(i); }, openWindow, false);
}

void closeWindowCommand(int) { runCommand(closeText, isOpen, closeWindow, true); }

void frontWindowCommand(int) {
  runCommand(
      frontText, [](int i) { return isOpen(i) && i != activeWindow(); }, activateWindow, true);
}

void maximizeWindowCommand(int) { runCommand(maximizeText, isOpen, toggleMaximize, true); }

void sizeWindowCommand(int) {
  runCommand(
      sizeText, [](int i) { return isOpen(i) && !rec(i).maximized; }, sizeWindowByKeys, true);
}

void moveWindowCommand(int) {
  runCommand(
      moveText, [](int i) { return isOpen(i) && !rec(i).maximized; }, moveWindowByKeys, true);
}

}  // namespace ui
