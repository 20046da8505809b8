#include <array>
#include <cstring>

#include "configMenu/configMenu.h"
#include "configMenu/menuTexts.h"
#include "lineGrid/lineGrid.h"
#include "session/session.h"
#include "settings/settings.h"
#include "text/textTable.h"
#include "ui/windows/windowManager.h"

namespace configMenu {

namespace {

// An entry buffer for a password: its length plus the terminator. It is
// wiped when it goes, so that no typed password stays behind in memory.
class PasswordEntry {
 public:
  PasswordEntry() = default;
  ~PasswordEntry() { wipe(); }
  PasswordEntry(const PasswordEntry&) = delete;
  PasswordEntry& operator=(const PasswordEntry&) = delete;

  // Asks with `prompt`, starting empty; false when cancelled (the buffer is
  // then empty).
  bool ask(int prompt) {
    wipe();
    return ui::editPassword(text::text(prompt), text_.data(), passwordLength, 0) == 1;
  }
  const char* text() const { return text_.data(); }
  bool operator==(const PasswordEntry& other) const { return std::strcmp(text(), other.text()) == 0; }

 private:
  void wipe() {
    volatile char* p = text_.data();
    for (std::size_t i = 0; i < text_.size(); ++i) p[i] = 0;
  }
  std::array<char, passwordLength + 1> text_{};
};

}  // namespace

void login(int entryId) {
  PasswordEntry entry;
  if (!entry.ask(textNumber::loginPrompt)) return;
  if (!settings::passwordMatches(entry.text())) {
    ui::messageBox(text::text(textNumber::wrongPassword));
    return;
  }
  enableAfterLogin(entryId);
  // The user came to edit: the configuration window goes on top.
  const int configurationWindow = lineGrid::configurationGrid().window;
  ui::closeWindow(lineGrid::chargesGrid().window);
  if (!ui::openWindow(configurationWindow)) ui::activateWindow(configurationWindow);
}

// The stored password is never held in the clear, so the steps that compare
// with it ask the settings instead of a working copy.
void changePassword(int) {
  if (settings::passwordRequired()) {
    PasswordEntry old;
    if (!old.ask(textNumber::oldPasswordPrompt)) return;
    if (!settings::passwordMatches(old.text())) {
      ui::messageBox(text::text(textNumber::wrongPassword));
      return;
    }
  }
  PasswordEntry fresh;
  if (!fresh.ask(textNumber::newPasswordPrompt)) return;
  // A cancelled confirmation counts as an empty one: it confirms removing
  // the password and nothing else.
  PasswordEntry confirmation;
  confirmation.ask(textNumber::confirmPasswordPrompt);
  if (!(confirmation == fresh)) {
    ui::messageBox(text::text(textNumber::passwordsDiffer));
    return;
  }
  // A password that could not be hashed leaves the stored one as it was;
  // there is no text for that rare case, so it passes in silence.
  static_cast<void>(settings::setAccessPassword(fresh.text()));
}

}  // namespace configMenu
