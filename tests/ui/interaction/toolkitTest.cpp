/*
 * Checks how the toolkit's parts are joined: that the current instances are the rig's own, that
 * hooks between subsystems lead to the right functions, and that outward hooks reach the host. The
 * host is played by callbacks that append a word to a string, so both the target and the order of
 * the calls can be compared. A second test runs without a rig and expects the free functions to
 * end the process.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/listBox.h"
#include "ui/dialogs/settingsForm.h"
#include "ui/display/display.h"
#include "ui/input/input.h"
#include "ui/interaction/windowInteraction.h"
#include "ui/menus/menus.h"
#include "ui/toolkitRig.h"
#include "ui/windows/popupArea.h"
#include "ui/windows/windowManager.h"

namespace ui {
namespace {

TEST(Toolkit, WiresItsSubsystemsToEachOtherAndToItsHost) {
  uiTest::ToolkitRig kit;
  std::string calls;
  kit.desktop = [&] { calls += "desktop "; };
  kit.statusLine = [&] { calls += "status "; };
  kit.tick = [&] { calls += "tick "; };

  EXPECT_EQ(&Toolkit::current(), &kit.toolkit);
  EXPECT_EQ(&Display::current(), &kit.display);
  EXPECT_EQ(&WindowManager::current(), &kit.windows);
  EXPECT_EQ(&Menus::current(), &kit.menus);
  EXPECT_EQ(&SettingsForm::current(), &kit.settingsForm);

  // The inner hooks lead to the toolkit's own subsystems.
  EXPECT_EQ(kit.windows.updateWindowMenuHook, &updateWindowMenu);
  EXPECT_EQ(kit.store.dumpNameHook, &askDumpName);
  EXPECT_FALSE(kit.windows.menuActiveHook());
  // The flag is set by hand, which shows that the hook reads the menu system's live state; it is
  // reset before the remaining hooks run.
  kit.menus.active = true;
  EXPECT_TRUE(kit.windows.menuActiveHook()) << "window refreshes wait while a menu is open";
  kit.menus.active = false;

  // The outward ones lead to the host.
  kit.windows.fullRedrawHook();
  kit.menus.drawStatusLineHook();
  kit.dialogs.drawStatusLineHook();
  kit.input.tickHandler();
  EXPECT_EQ(calls, "desktop status status tick ");
}

// Without a toolkit every subsystem is missing, and the first free function
// that reaches for one names it and ends the process.
TEST(Toolkit, ReachingASubsystemThatIsNotThereEndsTheProcess) {
  struct Case {
    const char* subsystem;
    // The lambdas capture nothing, so they convert to plain function pointers.
    void (*reach)();
  };
  const Case cases[] = {
      {"the display", [] { lineHeight(); }},
      {"the input state", [] { pollMouse(); }},
      {"the window manager", [] { windowCount(); }},
      {"the save-under store", [] { popupOpen(); }},
      {"the menu system", [] { menuActive(); }},
      {"the window interaction", [] { updateWindowMenu(); }},
      {"the dialogs", [] { closeStatusBox(); }},
      {"the list box", [] { pollListBox(); }},
      {"the settings form", [] { pollSettingsForm(); }},
  };
  for (const Case& c : cases) {
    // A death test runs its statement in a child process, so the loop survives to try the next
    // subsystem. The message is matched against what the child writes to stderr.
    EXPECT_DEATH(c.reach(), std::string(c.subsystem) + " was used before it was created") << c.subsystem;
  }
}

}  // namespace
}  // namespace ui
