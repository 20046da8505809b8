#include <cstring>

#include "help/help.h"
#include "text/textTable.h"
#include "ui/menus/menus.h"
#include "ui/windows/windowManager.h"

namespace helpWindow {

namespace {

constexpr int helpTitleText = 54;
constexpr int aboutEntryText = 212;
constexpr int aboutQuickHelp = 213;

const char* skipBlanks(const char* s) {
  while (*s == ' ') ++s;
  return s;
}

// The title of the topic page that starts with `entry`: the text after its
// first "_" up to the next "_", or to the entry's end when no second one
// follows. Pre: entry begins with "_".
void copyTitle(const char* entry, std::array<char, topicTitleSize>& title) {
  int n = 0;
  for (const char* c = entry + 1; *c != '\0' && *c != topicMark && n < topicTitleSize - 1; ++c) {
    title[n++] = *c;
  }
  title[n] = '\0';
}

// The first HELP entry that starts the topic titled `wanted`, both sides
// compared without their leading blanks; -1 when none does.
int findTopicEntry(const char* wanted) {
  wanted = skipBlanks(wanted);
  std::array<char, topicTitleSize> title{};
  for (int n = firstHelpEntry; n <= lastHelpEntry; ++n) {
    const char* entry = text::help(n);
    if (entry[0] != topicMark) continue;
    copyTitle(entry, title);
    if (std::strcmp(skipBlanks(title.data()), wanted) == 0) return n;
  }
  return -1;
}

}  // namespace

void buildHelpMenu() {
  Help& help = Help::current();
  help.noHelpTopics = true;
  help.topicCount = 0;
  for (int n = firstHelpEntry; n <= lastHelpEntry && help.topicCount < maxTopics; ++n) {
    const char* entry = text::help(n);
    if (entry[0] != topicMark) continue;
    copyTitle(entry, help.helpIndex[help.topicCount++]);
    help.noHelpTopics = false;
  }

  ui::MenuItemSpec title;
  title.text = text::text(helpTitleText);
  title.quickHelp = "";
  help.titleId = ui::addMenuEntry(title);
  if (help.titleId < 0) return;

  ui::MenuItemSpec entry;
  entry.flags = ui::menuFlag::command | ui::menuFlag::enabled;
  entry.parentId = static_cast<std::uint16_t>(help.titleId);
  entry.quickHelp = "";
  entry.onCommand = showHelpTopic;
  help.topicEntries = 0;
  for (int k = 0; k < help.topicCount && help.topicEntries < topicEntryCount; ++k) {
    entry.text = help.helpIndex[k].data();
    const int id = ui::addMenuEntry(entry);
    if (id < 0) break;
    help.topicEntryIds[help.topicEntries++] = id;
  }

  if (text::text(aboutEntryText)[0] == '\0') return;
  entry.text = text::text(aboutEntryText);
  entry.quickHelp = text::text(aboutQuickHelp);
  entry.onCommand = showAboutBox;
  help.aboutEntryId = ui::addMenuEntry(entry);
}

bool noHelpTopics() { return Help::current().noHelpTopics; }

void showHelpTopic(int entryId) {
  Help& help = Help::current();
  int k = 0;
  while (k < help.topicEntries && help.topicEntryIds[k] != entryId) ++k;
  if (k == help.topicEntries) return;
  const int first = findTopicEntry(help.helpIndex[k].data());
  if (first < 0) return;
  loadHelpPage(help.page, first);
  // A help window already open under others comes to the front, so that the
  // page chosen is seen.
  if (!ui::openWindow(help.window)) ui::activateWindow(help.window);
  ui::refreshWindow(help.window);
}

}  // namespace helpWindow
