#pragma once

#include <optional>
#include <string>
#include <vector>

#include "session/session.h"

// The exchange session's screen for a program without a console: nothing is
// drawn and nothing is asked. The running operation's status text and every
// message the conversation gives are kept, for the program to report them
// and to tell how the operation ended.

namespace cli {

class TerminalScreen : public session::SessionScreen {
 public:
  // The status of the running operation, empty when none runs.
  const std::string& status() const { return status_; }
  // The messages given since the last takeMessages, oldest first.
  std::vector<std::string> takeMessages();
  // Set when a fetch has brought the last record: the record stream ended
  // whole and the charges window would open.
  bool fetchCompleted() const { return fetchCompleted_; }
  void resetFetchCompleted() { fetchCompleted_ = false; }

  void openStatus(const std::string& text) override { status_ = text; }
  void updateStatus(const std::string& text) override { status_ = text; }
  void closeStatus() override { status_.clear(); }
  void message(const std::string& text) override { messages_.push_back(text); }
  void message3(const std::string& line1, const std::string& line2, const std::string& line3) override;
  // Nobody is asked: no.
  bool confirm(const std::string&) override { return false; }
  void setEntryEnabled(session::Entry, bool) override {}
  void applyModeRules() override {}
  void showExchangeInfo() override {}
  // There is no window to draw, and no window or menu leaves requests.
  void refreshWindow(session::Window) override {}
  void openWindow(session::Window window) override;
  void markChanged(session::Window) override {}
  void runRequests() override {}
  void redrawChanged() override {}
  std::optional<std::string> askText(const std::string&, int) override { return std::nullopt; }
  std::optional<std::string> chooseFile(const std::string&, const std::string&) override {
    return std::nullopt;
  }

 private:
  std::string status_;
  std::vector<std::string> messages_;
  bool fetchCompleted_ = false;
};

}  // namespace cli
