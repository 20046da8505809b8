#include <array>

#include "pc/bgi.h"
#include "ui/dialogs/dialogs.h"

namespace ui {

namespace {
// The longest masked text drawn.
constexpr int maskedTextLimit = 80;
constexpr char maskCharacter = '*';
}  // namespace

// The cursor character stays, so that the blinking cursor shows in a
// password field too.
void drawMasked(int x, int y, const char* text) {
  std::array<char, maskedTextLimit + 1> masked{};
  int i = 0;
  for (; i < maskedTextLimit && text[i] != '\0'; ++i) masked[i] = text[i] == '_' ? '_' : maskCharacter;
  masked[i] = '\0';
  pc::outtextxy(x, y, masked.data());
}

}  // namespace ui
