#pragma once

#include <string>
#include <string_view>

#include "pc/machine.h"

namespace sim {

// Standard output and error of the program on the test machine, kept as text.
class CapturedConsole : public pc::Machine::Console {
 public:
  void write(int stream, std::string_view text) override { (stream == 2 ? err_ : out_).append(text); }
  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }

 private:
  std::string out_, err_;
};

}  // namespace sim
