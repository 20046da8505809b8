#pragma once

#include <array>
#include <cstdint>

#include "pc/keyboard.h"
#include "support/currentObject.h"

// The menu system: the menu bar below the title line, the pull-down lists of
// command entries under its titles, and the keyboard and mouse interaction
// that opens them and runs their commands.
//
// The program owns one Menus for the whole run; constructing it (or
// makeCurrent) makes it the current one, and the free functions below work on
// the current one. The toolkit fills the window manager's menuActiveHook with
// menuActive, so that window refreshes are held off while a menu is open.
// Pre for the free functions but hotKeyForText: a Menus exists.

namespace ui {

constexpr int menuTableSize = 80;
// The right-aligned menu pads its entry texts to at most this length, the
// longest a help topic's title can be.
constexpr int paddedTextLength = 79;

// Handler of a title or entry; it receives the id of what was chosen.
using MenuHandler = void (*)(int id);

// Bits of MenuItem::flags.
namespace menuFlag {
constexpr std::uint8_t command = 0x01;        // clear: a title
constexpr std::uint8_t inUse = 0x02;          // the slot is taken
constexpr std::uint8_t drawsInWindow = 0x04;  // the handler draws into the active window's client area
constexpr std::uint8_t enabled = 0x08;        // entries only
}  // namespace menuFlag

// Extended key codes the menus act on, and the code menuKeyboard receives
// with an ordinary key.
namespace menuKey {
constexpr int enter = pc::Keyboard::ENTER;
constexpr int escape = pc::Keyboard::ESC;
constexpr int up = pc::Keyboard::UP;
constexpr int down = pc::Keyboard::DOWN;
constexpr int left = pc::Keyboard::LEFT;
constexpr int right = pc::Keyboard::RIGHT;
constexpr int screenDump = pc::Keyboard::ALT_KEYPAD_ENTER;
constexpr int ordinary = 255;
}  // namespace menuKey

// One slot of the menu table: a title or a command entry. Fields that only
// one form uses are unused in the other.
struct MenuItem {
  std::uint8_t flags = 0;
  // A title keeps the full 16-bit id; an entry keeps only its low 8 bits.
  std::uint16_t id = 0;
  // Place among the titles, or within the pull-down.
  std::int16_t position = 0;
  // Title: the Alt+letter extended code of its first capital letter, or 0.
  std::uint8_t hotKey = 0;
  // Entry: the id of its title, the accelerator's extended code (0 = none)
  // and the letter that selects it inside its pull-down.
  std::uint16_t parentId = 0;
  std::uint8_t accelerator = 0;
  std::uint8_t hotLetter = 0;
  // Neither text is copied. An entry with the empty text is a separator.
  const char* text = nullptr;
  const char* quickHelp = nullptr;
  MenuHandler onCommand = nullptr;
  // Title: the y where its pull-down's last entry ends, its entry count and
  // the entry last highlighted by keyboard (-1 none).
  std::int16_t pullDownBottom = 0;
  std::int16_t commandCount = 0;
  std::int16_t lastCommand = -1;
  // Layout: the bottom of the text, its left end, and the width (a title's
  // own text, an entry the widest text of its pull-down).
  std::int16_t baseline = 0;
  std::int16_t x = 0;
  std::int16_t width = 0;
  // Chains by table index, -1 at the end. A title without entries has
  // firstCommand -1.
  std::int16_t nextTitle = -1;
  std::int16_t firstCommand = -1;
  std::int16_t nextCommand = -1;

  bool isCommand() const { return (flags & menuFlag::command) != 0; }
  bool inUse() const { return (flags & menuFlag::inUse) != 0; }
  bool enabled() const { return (flags & menuFlag::enabled) != 0; }
  bool isSeparator() const { return isCommand() && text != nullptr && text[0] == '\0'; }
  // An entry the user can highlight and choose.
  bool selectable() const { return isCommand() && enabled() && !isSeparator(); }
};

// The descriptor given to addMenuEntry. Title: flags (bit 0 clear), text,
// quickHelp and onCommand count. Entry: flags (command, drawsInWindow,
// enabled), parentId, accelerator, hotLetter, text, quickHelp and onCommand.
// The system sets the rest.
using MenuItemSpec = MenuItem;

// A fresh menu state without a table, made current. The table is a block of
// the machine's memory and goes with the machine, not with the Menus.
class Menus : public support::CurrentObject<Menus> {
 public:
  static constexpr const char* currentName = "the menu system";

  // menuTableSize slots from far memory, null until allocMenuTable.
  MenuItem* table = nullptr;
  int firstTitle = -1;
  int titleCount = 0;
  std::uint16_t idCounter = 0;
  int currentTitle = -1;
  int currentCommand = -1;
  bool active = false;
  // The character and the extended code last read inside a pull-down.
  int lastChar = 0;
  int lastExtended = 0;
  // The open pull-down's rectangle.
  int pullLeft = 0, pullTop = 0, pullRight = 0, pullBottom = 0;

  // Draws the status line with the text getStatusText gives (the toolkit
  // leads it to its host); null = the status text changes but nothing is
  // drawn.
  void (*drawStatusLineHook)() = nullptr;

  // The padded texts of the right-aligned menu, by table slot. The entries of
  // that menu point here once laid out, so that texts of the text table stay
  // as they were loaded.
  std::array<std::array<char, paddedTextLength + 1>, menuTableSize> paddedTexts{};
};

// The table of the current Menus (null before allocMenuTable).
MenuItem* menuTable();

// Takes the table from far memory. 1 on success; 0 when the free memory is
// not larger than the table or the allocation failed.
int allocMenuTable();
void freeMenuTable();

// Adds a title (appended to the bar) or a command entry (appended to the
// pull-down of the title whose id is spec.parentId). Returns the new id, or
// -1 with the chains unchanged when the table is full or no title has the
// parent id.
int addMenuEntry(const MenuItemSpec& spec);

// The extended code of Alt with the first capital letter A..Z of text, or 0.
std::uint8_t hotKeyForText(const char* text);

// 0, or -1 when no command entry has this id. Nothing is redrawn.
int setMenuEntryEnabled(int id, int enabled);
// Replaces the text pointer and lays the menus out again; 0, or -1 when no
// command entry has this id.
int setMenuEntryText(int id, const char* text);

// Computes the positions of the titles and entries. The last title is
// right-aligned; the entries of the title whose text equals TEXT 54 are
// right-aligned by padding their texts with leading spaces in place.
void layoutMenus();
// Lays out and draws the whole bar.
void drawMenuBar();
void drawMenuTitle(int t, int highlighted);
void openPullDown(int t);
void closePullDown();
void drawMenuCommand(int e, int highlighted, int enabled);

// Called by the main loop for every key read (extended 255 for an ordinary
// key): opens a title on its Alt+letter and runs the menu until Enter or
// Escape, runs an entry on its accelerator, or passes the key to the active
// window.
void menuKeyboard(int character, int extended);
// The key loop inside the open pull-down of the current title; returns
// Enter, Escape, Left, Right or switchTitle.
int pullDownKeys();
constexpr int switchTitle = -2;

// Called by the main loop right after a poll found a mouse button down: a
// press at the position that poll read, when it lies on a title, opens the
// title and tracks the pointer until release, which runs the entry under it.
// A press elsewhere returns at once.
void menuMouse();

// Runs the current command (or the current title's own handler when it has
// no entries).
void runSelectedCommand();

// Set exactly while a menu is open.
bool menuActive();

}  // namespace ui
