#pragma once

#include <array>

#include "support/currentObject.h"
#include "ui/dialogs/dialogs.h"

// On-line help: the help menu (the last title of the menu bar) lists the
// topics of the help pages in HELP 100 to 199, the help window shows the page
// chosen, and the menu's last entry shows the about box.
//
// Page markup: a topic page starts with an entry whose first character is
// "_" (its title runs to the next "_"), the general page with the first entry
// whose first character is "-"; a page runs over the following entries up to
// the next one beginning with "_". Inside a page "\" starts a line, "_"
// switches bold and "|" the emphasis colour; neither mark takes room.
//
// The program owns one Help; constructing it makes it the current one, which
// the free functions below work on.

namespace helpWindow {

inline constexpr int firstHelpEntry = 100;
inline constexpr int lastHelpEntry = 199;
inline constexpr int maxTopics = 80;
// A topic title is at most 79 characters, plus its terminator.
inline constexpr int topicTitleSize = 80;
// The help menu keeps the ids of at most this many topic entries; topics
// beyond it stay in the index without an entry.
inline constexpr int topicEntryCount = 20;
// A page holds at most 1023 characters; the rest of a longer page is dropped.
inline constexpr int pageCapacity = 1023;
// At most this many display lines; text after them is not shown.
inline constexpr int maxDisplayLines = 100;
inline constexpr int aboutLineCount = 8;

// The markup characters of a page. A "\" of the language file becomes a
// lineBreak when the page is loaded.
inline constexpr char topicMark = '_';
inline constexpr char generalMark = '-';
inline constexpr char boldMark = '_';
inline constexpr char emphasisMark = '|';
inline constexpr char newLineMark = '\\';
inline constexpr char lineBreak = '\n';

// One display line: positions in HelpPage::text, end exclusive.
struct HelpLine {
  int start = 0;
  int end = 0;
};

// The page in the help window and its wrapping.
// Invariant: text is terminated at `length` (at most pageCapacity), every
// line lies inside 0..length, and lineCount is at most maxDisplayLines.
struct HelpPage {
  std::array<char, pageCapacity + 1> text{};
  int length = 0;
  std::array<HelpLine, maxDisplayLines> lines{};
  int lineCount = 0;
  // The window cannot scroll: the first line shown stays 0.
  int firstLine = 0;
  int linesPerWindow = 0;
  int charactersPerLine = 0;
  // Set while the page has not been drawn since it was loaded: the next
  // paint clears the client area and wraps the page anew.
  bool newText = true;
};

class Help : public support::CurrentObject<Help> {
 public:
  static constexpr const char* currentName = "the help window";

  // The topic titles in the order of their HELP entries, leading blanks kept.
  std::array<std::array<char, topicTitleSize>, maxTopics> helpIndex{};
  int topicCount = 0;
  // Set while no topic has been found.
  bool noHelpTopics = true;

  // The help menu: its title, its topic entries (entry k shows topic k) and
  // the about entry; -1 while they do not exist.
  int titleId = -1;
  std::array<int, topicEntryCount> topicEntryIds{};
  int topicEntries = 0;
  int aboutEntryId = -1;

  HelpPage page;
  // The help window's index, -1 until createHelpWindow.
  int window = -1;

  // The about box's lines, which linesBox reads.
  std::array<char[ui::linesBoxLineSize], aboutLineCount> aboutLines{};
};

// Creates the help window (closed) and loads the general page into it.
void createHelpWindow();
// Builds the help index from HELP 100 to 199 and the help menu from it.
void buildHelpMenu();
// Whether the help index holds no topic.
bool noHelpTopics();
// Menu action of a topic entry: shows that topic in the help window.
void showHelpTopic(int entryId);
// The help window's paint handler.
void paintHelpWindow(int window, int width, int height, int full);
// Menu action of the about entry.
void showAboutBox(int entryId);

// Loads the page that starts at HELP `first` into `page` (see above); an
// entry outside 100..199 gives an empty page. Sets the new-text flag.
void loadHelpPage(HelpPage& page, int first);
// Breaks the page into display lines of at most `width` visible characters.
void wrapHelpText(HelpPage& page, int width);

}  // namespace helpWindow
