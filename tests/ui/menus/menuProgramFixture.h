#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "menuRig.h"
#include "pc/mouse.h"
#include "support/programFixture.h"

namespace ui::menuTest {

// Runs the sample program and acts as its user.
class MenuProgramTest : public support::ProgramFixture {
 protected:
  sim::Driver& start(ProgramOptions options = {}) {
    programLog() = ProgramLog{};
    ranIds().clear();
    programOptions() = options;
    return startProgram(sampleProgram);
  }
  const SampleIds& ids() { return programLog().ids; }
  Menus& menus() { return Menus::current(); }
  // The table slot of an entry's id, to compare with currentCommand.
  int slotOf(int id) {
    for (int i = 0; i < menuTableSize; ++i) {
      const MenuItem& m = menuTable()[i];
      if (m.inUse() && m.isCommand() && m.id == id) return i;
    }
    return -1;
  }
  int titleSlotOf(int id) {
    for (int i = 0; i < menuTableSize; ++i) {
      const MenuItem& m = menuTable()[i];
      if (m.inUse() && !m.isCommand() && m.id == id) return i;
    }
    return -1;
  }
  int highlighted() { return menus().currentCommand; }
  std::vector<std::uint8_t> snapshot() {
    const pc::Graphics& g = machine().machine().graphics();
    const std::uint8_t* page = g.page(g.visualPage());
    return std::vector<std::uint8_t>(page, page + g.width() * g.height());
  }
  // Moves the pointer off the bar and the pull-downs, so that its cross
  // is not in the pictures.
  void parkPointer() { driver().mouseMove(600, 300); }
};

}  // namespace ui::menuTest
