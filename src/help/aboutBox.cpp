#include <algorithm>
#include <cstring>
#include <string>

#include "help/help.h"
#include "text/textTable.h"
#include "ui/dialogs/dialogs.h"

namespace helpWindow {

namespace {

// The version this console reports, and the version of the exchange software
// it was made for.
constexpr const char* programVersion = " 1.80";
constexpr const char* exchangeVersion = " 014";

// Copies `text` into an about line, cut to fit its buffer.
void setLine(char (&line)[ui::linesBoxLineSize], const std::string& text) {
  const std::size_t n = std::min(text.size(), sizeof line - 1);
  std::memcpy(line, text.data(), n);
  line[n] = '\0';
}

}  // namespace

void showAboutBox(int) {
  Help& help = Help::current();
  const std::string lines[aboutLineCount] = {
      text::text(214),
      text::text(215),
      std::string(text::text(218)) + programVersion,
      std::string(text::text(219)) + exchangeVersion,
      text::text(220),
      text::text(221),
      text::text(222),
      text::text(223),
  };
  int longest = 0;
  for (int k = 0; k < aboutLineCount; ++k) {
    setLine(help.aboutLines[k], lines[k]);
    longest = std::max(longest, static_cast<int>(std::strlen(help.aboutLines[k])));
  }
  ui::linesBox(help.aboutLines.data(), aboutLineCount, longest + 1);
}

}  // namespace helpWindow
