#include "cli/terminalScreen.h"

#include <utility>

namespace cli {

std::vector<std::string> TerminalScreen::takeMessages() { return std::exchange(messages_, {}); }

void TerminalScreen::message3(const std::string& line1, const std::string& line2, const std::string& line3) {
  std::string text = line1;
  for (const std::string* line : {&line2, &line3}) {
    if (line->empty()) continue;
    if (!text.empty()) text += ' ';
    text += *line;
  }
  messages_.push_back(std::move(text));
}

void TerminalScreen::openWindow(session::Window window) {
  // The record handler opens the charges window once the last record of a
  // whole stream arrived.
  if (window == session::Window::charges) fetchCompleted_ = true;
}

}  // namespace cli
