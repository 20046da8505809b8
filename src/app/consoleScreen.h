#pragma once

#include <optional>
#include <string>

#include "session/session.h"

namespace app {

// The conversation with the exchange as the console shows it: status boxes,
// message boxes and questions, menu entries, the two line grid windows (whose
// numbers, redraw flags and requests the current LineGrid keeps), and the
// dialogs that ask for file names.
class ConsoleScreen : public session::SessionScreen {
 public:
  void openStatus(const std::string& text) override;
  void updateStatus(const std::string& text) override;
  void closeStatus() override;
  void message(const std::string& text) override;
  void message3(const std::string& line1, const std::string& line2, const std::string& line3) override;
  bool confirm(const std::string& question) override;
  void setEntryEnabled(session::Entry entry, bool enabled) override;
  void applyModeRules() override;
  void showExchangeInfo() override;
  void refreshWindow(session::Window window) override;
  void openWindow(session::Window window) override;
  void markChanged(session::Window window) override;
  void runRequests() override;
  void redrawChanged() override;
  std::optional<std::string> askText(const std::string& prompt, int maxLength) override;
  std::optional<std::string> chooseFile(const std::string& title, const std::string& extension) override;

 private:
  // The status box shows a text of its own; the dialogs keep only pointers.
  std::string statusText_;
};

}  // namespace app
