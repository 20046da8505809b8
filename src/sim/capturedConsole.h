#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/machine.h"

namespace sim {

// Standard output and error of the program on the test machine, kept as text.
class CapturedConsole : public pc::Machine::Console {
 public:
  void write(int stream, std::string_view text) override { (stream == 2 ? err_ : out_).append(text); }
  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }

  // A person at a terminal: standard error is a terminal, and each secret
  // asked for is answered with the next of `answers` (none left: no
  // terminal to ask). The prompts shown go to standard error.
  void setTerminal(bool terminal) { terminal_ = terminal; }
  void setSecretAnswers(std::vector<std::string> answers) { answers_ = std::move(answers); }
  bool isTerminal(int stream) override { return terminal_ && stream == 2; }
  std::optional<std::string> readSecret(std::string_view prompt) override {
    if (answers_.empty()) return std::nullopt;
    err_.append(prompt);
    std::string answer = std::move(answers_.front());
    answers_.erase(answers_.begin());
    return answer;
  }

 private:
  std::string out_, err_;
  bool terminal_ = false;
  std::vector<std::string> answers_;
};

}  // namespace sim
