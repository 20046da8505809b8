#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/pageReader.h"
#include "support/programFixture.h"
#include "text/textTable.h"
#include "ui/dialogs/dialogs.h"
#include "ui/display/display.h"
#include "ui/input/input.h"
#include "ui/toolkitRig.h"
#include "ui/windows/saveUnder.h"

namespace ui::dialogTest {

// What the status line showed at each redraw, and the tick handler's runs.
inline std::vector<std::string> statusLog;
inline int tickCount = 0;

// The desktop's colour around the dialogs (scheme 1).
constexpr int desktopColour = 8;
// Where the pointer waits while a test looks at the screen.
constexpr int parkX = 630, parkY = 340;

// A VGA screen of 640 x 350 in colour scheme 1 (or another), a fresh toolkit
// with the dialog texts, the mouse set up and a tick handler that
// counts. The program run by run() is one dialog call; afterwards it waits at
// its input polls so that the test can look at the result and the screen.
class DialogTest : public support::ProgramFixture {
 protected:
  explicit DialogTest(int scheme = 1);
  ~DialogTest() override;

  // Starts the program: `dialog` runs (again and again when `repeat`), and
  // each result is kept. Returns once the dialog waits for input.
  sim::Driver& run(std::function<int()> dialog, bool repeat = false);
  sim::Driver& runVoid(std::function<void()> dialog, bool repeat = false) {
    return run(
        [dialog] {
          dialog();
          return 0;
        },
        repeat);
  }
  // How many times the dialog returned, and what it returned last (-1 before).
  int answers() const { return static_cast<int>(results_.size()); }
  int result() const { return results_.empty() ? -1 : results_.back(); }
  // The virtual time at which the dialog returned last.
  sim::Micros resultTime() const { return resultTime_; }

  // The push button whose label is `label`, or null.
  const PushButton* button(const char* label) const;
  // Clicks the middle of the button with that label.
  void clickButton(const char* label);
  // Moves the pointer out of the way, so that pixels can be read.
  void parkPointer() { driver().mouseMove(parkX, parkY); }

  support::PageReader page() { return screen(); }
  std::vector<std::uint8_t> snapshot();
  int ticks() const { return tickCount; }

  uiTest::ToolkitRig kit;
  text::TextTable& texts = kit.texts;
  Input& input = kit.input;
  SaveUnder& store = kit.store;
  Dialogs& dialogs = kit.dialogs;
  ListBox& listBox = kit.listBox;
  SettingsForm& form = kit.settingsForm;

 private:
  std::vector<int> results_;
  sim::Micros resultTime_ = 0;
};

}  // namespace ui::dialogTest
