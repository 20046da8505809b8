/*
 * Keeps the menu bar and its pull-downs as linked chains of slots in one fixed table taken from
 * far memory. Titles hang from firstTitle through nextTitle, and a title's entries from its
 * firstCommand through nextCommand; the links are table indexes, with -1 at the end. The table
 * must be allocated first, and a title added before its entries, which find it by id. Adding only
 * links a slot; the places on screen come from layoutMenus.
 */
#include "ui/menus/menus.h"

#include <new>

#include "pc/dos.h"
#include "ui/menus/menuAccess.h"

namespace ui {

namespace {

constexpr std::uint32_t tableBytes = sizeof(MenuItem) * menuTableSize;

// The lowest slot whose in-use flag is clear, or -1.
int firstFreeSlot(const MenuItem* table) {
  for (int i = 0; i < menuTableSize; ++i) {
    if (!table[i].inUse()) return i;
  }
  return -1;
}

// The command entry with this id, or -1. Titles are not found.
int commandWithId(int id) {
  Menus& m = menuAccess::state();
  for (int t = m.firstTitle; t >= 0; t = m.table[t].nextTitle) {
    for (int e = m.table[t].firstCommand; e >= 0; e = m.table[e].nextCommand) {
      if (m.table[e].id == id) return e;
    }
  }
  return -1;
}

int addTitle(Menus& m, const MenuItemSpec& spec) {
  const int slot = firstFreeSlot(m.table);
  if (slot < 0) return -1;
  MenuItem& t = m.table[slot];
  // The copy brings the caller's links and counts along, so they are all reset below.
  t = spec;
  if (!t.text) t.text = "";
  t.flags = static_cast<std::uint8_t>((spec.flags & ~menuFlag::command) | menuFlag::inUse);
  t.hotKey = hotKeyForText(spec.text);
  t.id = m.idCounter++;
  t.nextTitle = -1;
  t.firstCommand = -1;
  t.nextCommand = -1;
  t.commandCount = 0;
  t.lastCommand = -1;
  // Counts from 0 in bar order: the third title added gets position 2.
  t.position = static_cast<std::int16_t>(m.titleCount++);
  if (m.firstTitle < 0) {
    m.firstTitle = slot;
  } else {
    int last = m.firstTitle;
    while (m.table[last].nextTitle >= 0) last = m.table[last].nextTitle;
    m.table[last].nextTitle = static_cast<std::int16_t>(slot);
  }
  return t.id;
}

// Looks up the parent and a free slot before writing anything, so a failure uses up no id and
// leaves the chains alone.
int addCommand(Menus& m, const MenuItemSpec& spec) {
  int parent = m.firstTitle;
  while (parent >= 0 && m.table[parent].id != spec.parentId) parent = m.table[parent].nextTitle;
  if (parent < 0) return -1;
  const int slot = firstFreeSlot(m.table);
  if (slot < 0) return -1;
  MenuItem& title = m.table[parent];
  MenuItem& e = m.table[slot];
  e = spec;
  // Layout measures the text with strlen, so null becomes the empty text, which makes the entry a
  // separator.
  if (!e.text) e.text = "";
  e.flags = static_cast<std::uint8_t>(spec.flags | menuFlag::command | menuFlag::inUse);
  e.id = static_cast<std::uint8_t>(m.idCounter++);
  e.nextCommand = -1;
  e.nextTitle = -1;
  e.firstCommand = -1;
  e.position = title.commandCount++;
  if (title.firstCommand < 0) {
    title.firstCommand = static_cast<std::int16_t>(slot);
  } else {
    int last = title.firstCommand;
    while (m.table[last].nextCommand >= 0) last = m.table[last].nextCommand;
    m.table[last].nextCommand = static_cast<std::int16_t>(slot);
  }
  return e.id;
}

}  // namespace

MenuItem* menuTable() { return Menus::current().table; }

int allocMenuTable() {
  Menus& m = Menus::current();
  if (pc::farcoreleft() <= tableBytes) return 0;
  void* block = pc::farmalloc(tableBytes);
  if (!block) return 0;
  auto* table = static_cast<MenuItem*>(block);
  // farmalloc gives raw memory; constructing each slot clears its flags and sets its links to -1.
  for (int i = 0; i < menuTableSize; ++i) new (table + i) MenuItem{};
  m.table = table;
  return 1;
}

void freeMenuTable() {
  Menus& m = Menus::current();
  if (!m.table) return;
  pc::farfree(m.table);
  // Null makes a second call do nothing and turns away later additions and changes.
  m.table = nullptr;
}

int addMenuEntry(const MenuItemSpec& spec) {
  Menus& m = Menus::current();
  if (!m.table) return -1;
  // Without a title no slot is reachable through the chains, so all of them are marked free.
  if (m.firstTitle < 0) {
    for (int i = 0; i < menuTableSize; ++i) m.table[i].flags &= static_cast<std::uint8_t>(~menuFlag::inUse);
  }
  return spec.isCommand() ? addCommand(m, spec) : addTitle(m, spec);
}

std::uint8_t hotKeyForText(const char* text) {
  // The keyboard scan codes of the letter keys A to Z, which are also the
  // extended codes of Alt with each letter.
  static constexpr std::uint8_t altLetter[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (!text) return 0;
  // The capital may stand anywhere: "eXit" skips the e and gives altLetter[23], which is 45.
  for (const char* c = text; *c; ++c) {
    if (*c >= 'A' && *c <= 'Z') return altLetter[*c - 'A'];
  }
  return 0;
}

int setMenuEntryEnabled(int id, int enabled) {
  Menus& m = Menus::current();
  if (!m.table) return -1;
  const int e = commandWithId(id);
  if (e < 0) return -1;
  MenuItem& entry = m.table[e];
  if (enabled) {
    entry.flags |= menuFlag::enabled;
  } else {
    // A disabled entry is no longer selectable(), so highlight and hot letter pass it over.
    entry.flags &= static_cast<std::uint8_t>(~menuFlag::enabled);
  }
  return 0;
}

int setMenuEntryText(int id, const char* text) {
  Menus& m = Menus::current();
  if (!m.table) return -1;
  const int e = commandWithId(id);
  if (e < 0) return -1;
  m.table[e].text = text;
  // Entries share the width of their pull-down's widest text, so one new text can move or widen
  // them all.
  layoutMenus();
  return 0;
}

bool menuActive() { return Menus::current().active; }

namespace menuAccess {

Menus& state() { return Menus::current(); }

}  // namespace menuAccess

}  // namespace ui
