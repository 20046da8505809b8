#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "dialogTestFixture.h"
#include "pc/bgi.h"
#include "pc/dos.h"
#include "ui/dialogs/listBox.h"
#include "ui/dialogs/settingsForm.h"

namespace ui::dialogTest {

// Extended keys of the lists.
constexpr int upKey = 72, downKey = 80, pageUpKey = 73, pageDownKey = 81;

// A table of list items built from texts.
struct Items {
  char rows[listCapacity][listItemSize] = {};
  int count = 0;

  Items() = default;
  // "Item 0" to "Item n-1".
  explicit Items(int n) {
    for (int i = 0; i < n; ++i) std::snprintf(rows[count++], listItemSize, "Item %d", i);
  }
  Items(std::initializer_list<const char*> texts) {
    for (const char* t : texts) std::snprintf(rows[count++], listItemSize, "%s", t);
  }
};

// The dialog test screen with the list box and the settings form, and the
// texts they use. Their hint texts are short codes, so that a test can read
// how a hint was put together.
class ListTest : public DialogTest {
 protected:
  ListTest() {
    const std::pair<int, const char*> entries[] = {
        {229, "Change"}, {230, "Done"}, {406, "E1"}, {407, "E2"},      {408, "E3"},
        {409, "E4"},     {410, "E5"},   {411, "e1"}, {412, "e2"},      {413, "e3"},
        {423, "C1"},     {424, "C2"},   {425, "C3"}, {426, "C4"},      {427, "C5"},
        {428, "c1"},     {429, "c2"},   {430, "c3"}, {433, "Keys 1-"}, {434, " change a row."},
    };
    for (const auto& [n, s] : entries) texts.set(text::Category::text, n, s);
  }

  // The middle of visible row r of the open list box.
  int rowX() const { return (listBox.list.x1 + listBox.list.x2) / 2; }
  int rowY(int r) const { return listBox.list.y1 + 3 + r * (pc::textheight("X") + 6) + 6; }
  // What the list shows: the items of its visible rows.
  std::vector<std::string> visibleItems() const {
    std::vector<std::string> shown;
    for (int r = 0; r < listBox.rows && listBox.top + r < listBox.count; ++r) {
      shown.emplace_back(listBox.items[listBox.top + r]);
    }
    return shown;
  }
  // Moves the pointer out of the way without a running program, for tests
  // that call the list box's steps directly.
  void parkPointerDirectly() {
    machine().machine().mouse().moveTo(parkX, parkY);
    pollMouse();
  }
  // Lets enough timer ticks pass that the next press is no double click.
  void pauseBetweenPresses() { driver().advanceTicks(12); }
};

}  // namespace ui::dialogTest
