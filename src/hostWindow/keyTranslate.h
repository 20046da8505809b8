#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "pc/codePage437.h"

namespace host {

// What one host key press types on the PC keyboard: nothing, a character of
// code page 437, or an extended key (0 followed by its scan code).
struct PcKey {
  enum class Kind { none, character, extended };
  Kind kind = Kind::none;
  std::uint8_t code = 0;
  friend bool operator==(const PcKey&, const PcKey&) = default;
};

// The PC key for a host key press with the modifiers held at that moment.
// Printable keys give nothing here unless Ctrl or Alt is held: their
// characters arrive as text (see textToCp437), which knows the layout.
PcKey keyTranslate(SDL_Keycode key, std::uint16_t modifiers);

// Whether text typed under `modifiers` is typed as characters. With Alt held
// the key press has already typed Alt+letter, so its text must not be typed
// a second time. AltGr is not Alt: it composes characters.
bool textIsTyped(std::uint16_t modifiers);

// Typed text becomes characters of code page 437 with the PC's own
// conversion: characters the code page lacks and control characters are left
// out.
using pc::textToCp437;
using pc::unicodeToCp437;

}  // namespace host
