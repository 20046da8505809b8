/*
 * Plays the user at the exchange menu's login and password change and reads the outcome from the
 * entries' enabled state, the windows and the stored password. A test settles the password before
 * start(), because building the menu already decides by it whether editing is open. After that
 * runEntry() picks an entry and each enterText() answers the one dialog then showing. A refused
 * entry leaves a message up, which has to be closed before the menu can be used again.
 */
#include <string>

#include "configMenuRig.h"
#include "ui/windows/windowManager.h"

namespace configMenu::test {
namespace {

// Login is MENU 21 (hot letter L), the password change MENU 22 (p).
constexpr char loginKey = 'L';
constexpr char passwordKey = 'p';

TEST_F(ConfigMenuTest, TheRightPasswordLogsInAndBringsTheConfigurationWindowForward) {
  withPassword("Secret");
  start();
  runEntry(loginKey);
  EXPECT_TRUE(dialogShows(englishText(67).c_str()));
  enterText("Secret");
  EXPECT_TRUE(configMenu.loggedIn);
  EXPECT_FALSE(enabled(configMenu.loginEntry));
  EXPECT_TRUE(enabled(configMenu.lineSettingsEntry));
  EXPECT_TRUE(enabled(configMenu.fileLoadEntry));
  // start() leaves both windows open, so the closed charge window is an effect of the login.
  EXPECT_EQ(ui::windowTable()[lineGrid.charges.window].open, 0);
  EXPECT_EQ(ui::activeWindow(), lineGrid.configuration.window);
}

TEST_F(ConfigMenuTest, AWrongOrCancelledLoginChangesNothingAndMayBeTriedAgain) {
  withPassword("Secret");
  start();
  // One entry differs only in letter case, one is a letter short and one a letter long, so the
  // match has to cover case and full length.
  for (const char* wrong : {"secret", "Secre", "Secret!"}) {
    SCOPED_TRACE(wrong);
    runEntry(loginKey);
    enterText(wrong);
    EXPECT_TRUE(dialogShows(englishText(68).c_str()));
    // Closes the message; while a dialog is up, the Alt+E of the next pass would not reach the
    // menu.
    user().key(enter);
    EXPECT_FALSE(configMenu.loggedIn);
    EXPECT_TRUE(enabled(configMenu.loginEntry));
    EXPECT_FALSE(enabled(configMenu.lineSettingsEntry));
  }
  runEntry(loginKey);
  // The right password is typed in full but not entered, so the cancelling alone must keep the
  // user logged out.
  user().typeText("Secret");
  user().key(escape);
  EXPECT_FALSE(configMenu.loggedIn);
  EXPECT_FALSE(ui::popupOpen());
  EXPECT_EQ(ui::windowTable()[lineGrid.charges.window].open, 1);

  runEntry(loginKey);
  enterText("Secret");
  EXPECT_TRUE(configMenu.loggedIn);
}

TEST_F(ConfigMenuTest, WithoutAPasswordTheEditingEntriesAreEnabledFromTheStart) {
  withoutPassword();
  start();
  EXPECT_TRUE(configMenu.loggedIn);
  // With no password there is nothing to log in to, so the login entry is disabled just as it is
  // after a login.
  EXPECT_FALSE(enabled(configMenu.loginEntry));
  for (int id : {configMenu.targetEntry, configMenu.targetChoiceEntry, configMenu.lineSettingsEntry,
                 configMenu.factoryResetEntry, configMenu.specialFlagEntry, configMenu.fileLoadEntry,
                 configMenu.fileSaveEntry, configMenu.passwordEntry, configMenu.exchangeInfoEntry}) {
    EXPECT_TRUE(enabled(id)) << id;
  }
  // Both windows stay as they were: nobody logged in.
  EXPECT_EQ(ui::windowTable()[lineGrid.charges.window].open, 1);
}

TEST_F(ConfigMenuTest, AWrongOldPasswordStopsTheChangeAtOnce) {
  withPassword("old");
  start();
  runEntry(passwordKey);
  EXPECT_TRUE(dialogShows(englishText(203).c_str()));
  enterText("olD");
  EXPECT_TRUE(dialogShows(englishText(68).c_str()));
  user().key(enter);
  // Once the message is closed, a dialog still open could only be the next step of the change.
  EXPECT_FALSE(ui::popupOpen()) << "the new password was asked for";
  EXPECT_TRUE(settings::passwordMatches("old"));
}

TEST_F(ConfigMenuTest, ANewPasswordConfirmedReplacesTheOldOneInTheSettingsFile) {
  withPassword("old");
  start();
  // Read after the old password is set and the menu is built, so a later difference comes from the
  // change made through the menu.
  const std::string before = machine().readFile("PBXCON.CFG");
  runEntry(passwordKey);
  enterText("old");
  EXPECT_TRUE(dialogShows(englishText(204).c_str()));
  enterText("new one");
  EXPECT_TRUE(dialogShows(englishText(206).c_str()));
  enterText("new one");
  EXPECT_FALSE(ui::popupOpen());
  EXPECT_TRUE(settings::passwordMatches("new one"));
  EXPECT_FALSE(settings::passwordMatches("old"));
  EXPECT_NE(machine().readFile("PBXCON.CFG"), before);
  // Changing the password neither logs in nor out.
  EXPECT_FALSE(configMenu.loggedIn);
}

// The steps after the old password, with what the stored password is then.
TEST_F(ConfigMenuTest, PasswordChangeEndings) {
  struct Case {
    const char* what;
    const char* newPassword;   // null: the new password's entry is cancelled
    const char* confirmation;  // null: the confirmation is cancelled
    bool differ;               // TEXT 205 is shown
    bool required;             // a password is still required afterwards
    const char* matching;      // an entry that matches afterwards
  };
  // A cancelled confirmation counts as an empty one. It therefore confirms an empty new password,
  // which removes the requirement, but differs from "abc", which brings up TEXT 205 and keeps
  // "old". Cancelling the new password itself ends the change without a message.
  const Case cases[] = {
      {"empty confirmed by empty", "", "", false, false, ""},
      {"empty confirmed by cancelling", "", nullptr, false, false, ""},
      {"confirmation differs", "abc", "abd", true, true, "old"},
      {"confirmation cancelled", "abc", nullptr, true, true, "old"},
      {"new password cancelled", nullptr, nullptr, false, true, "old"},
  };
  withPassword("old");
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first two cases remove the password. Without setting it again, the next pass would be
    // asked for the new password at once and "old" would be taken as that.
    withPassword("old");
    runEntry(passwordKey);
    enterText("old");
    if (c.newPassword) {
      enterText(c.newPassword);
      if (c.confirmation) {
        enterText(c.confirmation);
      } else {
        user().key(escape);
      }
    } else {
      user().key(escape);
    }
    EXPECT_EQ(dialogShows(englishText(205).c_str()), c.differ);
    // Only the mismatch leaves a message to close; in the other cases this Enter would go to the
    // menu instead.
    if (c.differ) user().key(enter);
    EXPECT_FALSE(ui::popupOpen());
    EXPECT_EQ(settings::passwordRequired(), c.required);
    EXPECT_TRUE(settings::passwordMatches(c.matching));
  }
}

TEST_F(ConfigMenuTest, WithoutAPasswordTheChangeAsksOnlyForTheNewOne) {
  withoutPassword();
  start();
  runEntry(passwordKey);
  EXPECT_TRUE(dialogShows(englishText(204).c_str()));
  enterText("first");
  // The second entry is the confirmation; the step for the old password, TEXT 203, is skipped.
  enterText("first");
  EXPECT_TRUE(settings::passwordRequired());
  EXPECT_TRUE(settings::passwordMatches("first"));
}

}  // namespace
}  // namespace configMenu::test
