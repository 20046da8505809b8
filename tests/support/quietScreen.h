#pragma once

#include <optional>
#include <string>

#include "session/session.h"

namespace support {

// A screen that shows nothing, says yes to every question, types `typedText`
// where a text is asked for and chooses `chosenFile` in the file selector
// (nothing: cancelled). For programs that run the session's flows without a
// console: fuzz targets and the crash-safety writer.
class QuietScreen : public session::SessionScreen {
 public:
  void openStatus(const std::string&) override {}
  void updateStatus(const std::string&) override {}
  void closeStatus() override {}
  void message(const std::string&) override {}
  void message3(const std::string&, const std::string&, const std::string&) override {}
  bool confirm(const std::string&) override { return true; }
  void setEntryEnabled(session::Entry, bool) override {}
  void applyModeRules() override {}
  void showExchangeInfo() override {}
  void refreshWindow(session::Window) override {}
  void openWindow(session::Window) override {}
  void markChanged(session::Window) override {}
  void runRequests() override {}
  void redrawChanged() override {}
  std::optional<std::string> askText(const std::string&, int) override { return typedText; }
  std::optional<std::string> chooseFile(const std::string&, const std::string&) override {
    return chosenFile;
  }

  std::optional<std::string> typedText;
  std::optional<std::string> chosenFile;
};

}  // namespace support
